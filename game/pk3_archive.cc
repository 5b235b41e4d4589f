#include "game/pk3_archive.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/io_error.h"

namespace tarvo {
namespace {

// The bytes libzip reads: one open file of `env`, with its own position.
// libzip reads an archive's directory an entry at a time, in pieces of a
// few dozen bytes, so reads go through a buffer: one system call per 64 KiB
// instead of three per entry.
struct EnvSource {
  static constexpr std::size_t kBufferBytes = 64 * 1024;

  std::unique_ptr<File> file;
  std::int64_t size = 0;
  std::int64_t position = 0;  // where libzip reads next
  std::vector<char> buffer = std::vector<char>(kBufferBytes);
  std::int64_t buffer_start = 0;  // the file offset of buffer[0]
  std::size_t buffered = 0;       // valid bytes in the buffer
  zip_error_t error;

  // Copies up to `n` bytes from `position` on; fewer only at the end.
  std::size_t Read(char* data, std::size_t n) {
    std::size_t done = 0;
    while (done < n && position < size) {
      const bool in_buffer =
          position >= buffer_start && position < buffer_start + static_cast<std::int64_t>(buffered);
      if (!in_buffer) {
        if (n - done >= kBufferBytes) {  // large reads go straight to the file
          file->Seek(position);
          const std::size_t got = file->Read(data + done, n - done);
          position += static_cast<std::int64_t>(got);
          done += got;
          if (got == 0) break;
          continue;
        }
        file->Seek(position);
        buffer_start = position;
        buffered = file->Read(buffer.data(), buffer.size());
        if (buffered == 0) break;
      }
      const std::size_t offset = static_cast<std::size_t>(position - buffer_start);
      const std::size_t take = std::min(n - done, buffered - offset);
      std::copy_n(buffer.data() + offset, take, data + done);
      position += static_cast<std::int64_t>(take);
      done += take;
    }
    return done;
  }
};

zip_int64_t Fail(EnvSource& source, int zip_error, int system_error) {
  zip_error_set(&source.error, zip_error, system_error);
  return -1;
}

// libzip's source callback. An IoError must not cross libzip's C code: it
// becomes a read error.
zip_int64_t EnvSourceCommand(void* state, void* data, zip_uint64_t length,
                             zip_source_cmd_t command) {
  auto& source = *static_cast<EnvSource*>(state);
  try {
    switch (command) {
      case ZIP_SOURCE_OPEN:
        source.position = 0;
        return 0;
      case ZIP_SOURCE_READ:
        return static_cast<zip_int64_t>(source.Read(static_cast<char*>(data), length));
      case ZIP_SOURCE_CLOSE:
        return 0;
      case ZIP_SOURCE_STAT: {
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source.error);
        if (st == nullptr) return -1;
        zip_stat_init(st);
        st->size = static_cast<zip_uint64_t>(source.size);
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(*st);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source.error, data, length);
      case ZIP_SOURCE_FREE:
        zip_error_fini(&source.error);
        delete &source;
        return 0;
      case ZIP_SOURCE_SEEK: {
        const zip_int64_t to = zip_source_seek_compute_offset(
            static_cast<zip_uint64_t>(source.position), static_cast<zip_uint64_t>(source.size),
            data, length, &source.error);
        if (to < 0) return -1;
        source.position = to;
        return 0;
      }
      case ZIP_SOURCE_TELL:
        return source.position;
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
            ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, -1);
      default:
        return Fail(source, ZIP_ER_OPNOTSUPP, 0);
    }
  } catch (const IoError&) {
    return Fail(source, ZIP_ER_READ, EIO);
  }
}

}  // namespace

std::unique_ptr<Pk3Archive> Pk3Archive::Open(Env& env, const std::string& path) {
  auto source = std::make_unique<EnvSource>();
  try {
    source->file = env.Open(path, OpenMode::kRead);
    source->size = source->file->Size();
  } catch (const IoError&) {
    return nullptr;
  }
  zip_error_init(&source->error);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* zip_source = zip_source_function_create(EnvSourceCommand, source.get(), &error);
  if (zip_source == nullptr) {
    zip_error_fini(&source->error);
    zip_error_fini(&error);
    return nullptr;
  }
  source.release();  // zip_source owns it now (ZIP_SOURCE_FREE)
  zip_t* archive = zip_open_from_source(zip_source, ZIP_RDONLY, &error);
  zip_error_fini(&error);
  if (archive == nullptr) {
    zip_source_free(zip_source);
    return nullptr;
  }
  return std::unique_ptr<Pk3Archive>(new Pk3Archive(archive));
}

Pk3Archive::~Pk3Archive() { zip_discard(archive_); }

std::vector<std::string> Pk3Archive::FileNames() const {
  std::vector<std::string> names;
  VisitFileNames([&names](std::string name) {
    names.push_back(std::move(name));
    return true;
  });
  return names;
}

void Pk3Archive::VisitFileNames(const std::function<bool(std::string)>& visit) const {
  const zip_int64_t count = zip_get_num_entries(archive_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (name == nullptr || *name == '\0') continue;
    std::string text = name;
    if (text.back() == '/') continue;
    if (!visit(std::move(text))) return;
  }
}

std::optional<std::string> Pk3Archive::Read(const std::string& name, std::size_t max_bytes) {
  const zip_int64_t index = zip_name_locate(archive_, name.c_str(), ZIP_FL_ENC_RAW);
  if (index < 0) return std::nullopt;
  zip_stat_t st;
  if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) != 0) {
    return std::nullopt;
  }
  if ((st.valid & ZIP_STAT_SIZE) && st.size > max_bytes) return std::nullopt;
  zip_file_t* entry = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
  if (entry == nullptr) return std::nullopt;
  std::string bytes;
  char buffer[64 * 1024];
  bool ok = true;
  for (;;) {
    const zip_int64_t n = zip_fread(entry, buffer, sizeof buffer);
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<std::size_t>(n) > max_bytes) {
      ok = false;
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  // zip_fclose reports a failed check of the whole content (its CRC).
  if (zip_fclose(entry) != 0) ok = false;
  if (!ok) return std::nullopt;
  return bytes;
}

}  // namespace tarvo
