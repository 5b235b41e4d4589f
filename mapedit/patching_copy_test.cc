#include "mapedit/patching_copy.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "bsp/shader_record.h"
#include "platform/io_error.h"
#include "testing/map_builder.h"
#include "testing/memory_env.h"

namespace tarvo {
namespace {

constexpr std::size_t kRecord = kShaderRecordSize;
constexpr std::int64_t kSmall = 4096;
constexpr std::int64_t kMiB = 1 << 20;

// A file that notes where each of its reads and writes starts and how many
// bytes it asks for.
class WatchedFile : public FileWrapper {
 public:
  struct Call {
    std::int64_t at;
    std::size_t n;
  };
  using FileWrapper::FileWrapper;
  std::size_t Read(char* data, std::size_t n) override {
    reads.push_back({position_, n});
    const std::size_t got = FileWrapper::Read(data, n);
    position_ += static_cast<std::int64_t>(got);
    return got;
  }
  std::size_t Write(const char* data, std::size_t n) override {
    writes.push_back({position_, n});
    const std::size_t put = FileWrapper::Write(data, n);
    position_ += static_cast<std::int64_t>(put);
    return put;
  }
  void Seek(std::int64_t offset) override {
    FileWrapper::Seek(offset);
    position_ = offset;
  }
  std::vector<Call> reads, writes;

 private:
  std::int64_t position_ = 0;
};

// The patch of the tests: the flags word takes a value made from the
// record's name and its old value, so that a record patched before its
// name or its flags word was whole shows in the result.
std::uint32_t NameHash(const char* name) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < kShaderNameSize; ++i) {
    hash = (hash ^ static_cast<unsigned char>(name[i])) * 16777619u;
  }
  return hash;
}

void Patch(char* record) {
  const std::uint32_t hash = NameHash(record);
  for (std::size_t b = 0; b < 4; ++b) {
    record[kShaderNameSize + b] =
        static_cast<char>(record[kShaderNameSize + b] ^ (hash >> (8 * b)));
  }
}

struct Case {
  const char* what;
  std::int64_t block;
  std::int64_t size;    // of the file
  std::int64_t offset;  // of the first record
  std::int64_t count;   // of records
};

// Where a block boundary falls in a record, named by how many of the
// record's bytes lie before it: 1 and 30 split the name, 64 falls between
// the name and the flags word, 65 to 67 split the flags word.
const Case kCases[] = {
    {"records end where a block ends", kSmall, 3 * kSmall, kSmall - 3 * 72, 3},
    {"records start where a block starts", kSmall, 3 * kSmall, kSmall, 5},
    {"a record 1 byte before a block's end", kSmall, 3 * kSmall, kSmall - 1, 5},
    {"a name split across blocks", kSmall, 3 * kSmall, kSmall - 30 - 72, 4},
    {"a name whole, its flags word in the next block", kSmall, 3 * kSmall, kSmall - 64, 4},
    {"a flags word split 1 to 3", kSmall, 3 * kSmall, kSmall - 65 - 2 * 72, 4},
    {"a flags word split 2 to 2", kSmall, 3 * kSmall, kSmall - 66, 4},
    {"a flags word split 3 to 1", kSmall, 3 * kSmall, kSmall - 67, 4},
    {"a flags word ending where a block ends", kSmall, 3 * kSmall, kSmall - 68, 4},
    {"the last byte of a record in the next block", kSmall, 3 * kSmall, kSmall - 71, 4},
    {"a lump over several blocks", kSmall, 10 * kSmall + 123, 1000, 400},
    {"a block little larger than a record", 100, 50 * 100 + 37, 13, 60},
    {"a block of one record, records off its offsets", 72, 72 * 40 + 5, 7, 30},
    {"a map smaller than a block", kSmall, 700, 144, 5},
    {"a map of one block", 720, 720, 144, 8},
    {"a lump at the end, over the last boundary", kSmall, 2 * kSmall + 100,
     2 * kSmall + 100 - 5 * 72, 5},
    {"a lump at the end of a whole number of blocks", kSmall, 3 * kSmall, 3 * kSmall - 7 * 72, 7},
    {"a lump at the very start", kSmall, 2 * kSmall, 0, 80},
    {"no records", kSmall, 2 * kSmall + 5, 144, 0},
    {"a flags word split across 1 MiB", kMiB, 2 * kMiB + 999, kMiB - 66 - 10 * 72, 20},
    {"a name split across 1 MiB", kMiB, 2 * kMiB, kMiB - 40, 3},
    {"a lump of 3 MiB in 1 MiB blocks", kMiB, 5 * kMiB + 17, 100005, 3 * kMiB / 72},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

class PatchingCopyTest : public ::testing::TestWithParam<Case> {};

TEST_P(PatchingCopyTest, GivesTheBytesOfAPatchOfEveryRecordInBlocksAtTheirOwnOffsets) {
  const Case& c = GetParam();
  const std::string before = testing::PseudoRandomBytes(static_cast<std::size_t>(c.size), 7);
  // What the copy must give, made record by record on the whole file.
  std::string expected = before;
  std::vector<std::string> names;
  for (std::int64_t r = 0; r < c.count; ++r) {
    const auto at = static_cast<std::size_t>(c.offset + r * 72);
    names.push_back(before.substr(at, kShaderNameSize));
    Patch(expected.data() + at);
  }

  MemoryEnv env;
  env.PutFile("map", before);
  WatchedFile from(env.Open("map", OpenMode::kRead));
  WatchedFile to(env.Open("copy", OpenMode::kTruncate));
  std::vector<std::string> seen;
  std::vector<std::size_t> blocks;
  CopyPatchingRecords(
      from, to, RecordSpan{c.offset, c.count}, static_cast<std::size_t>(c.block),
      [&](char* record) {
        seen.emplace_back(record, kShaderNameSize);
        Patch(record);
      },
      [&](std::size_t bytes) { blocks.push_back(bytes); });
  to.Close();

  EXPECT_TRUE(env.GetFile("copy") == expected);
  EXPECT_TRUE(seen == names) << "every record once, in order, with its name whole";
  // Every write is block k, [k * block, (k + 1) * block), the last one up
  // to the end; every read of a block starts at a block's offset, and the
  // only others fetch the rest of a record that runs past one.
  const auto block = static_cast<std::size_t>(c.block);
  const std::size_t whole_blocks = (before.size() + block - 1) / block;
  ASSERT_EQ(to.writes.size(), whole_blocks);
  ASSERT_EQ(blocks.size(), whole_blocks);
  for (std::size_t k = 0; k < whole_blocks; ++k) {
    const std::size_t n = std::min(block, before.size() - k * block);
    EXPECT_EQ(to.writes[k].at, static_cast<std::int64_t>(k * block));
    EXPECT_EQ(to.writes[k].n, n);
    EXPECT_EQ(blocks[k], n);
  }
  std::size_t block_reads = 0;
  for (const WatchedFile::Call& read : from.reads) {
    if (read.n == block) {
      EXPECT_EQ(read.at % c.block, 0) << "a block read at " << read.at;
      ++block_reads;
    } else {
      EXPECT_LT(read.n, kRecord) << "a read of " << read.n << " bytes at " << read.at;
    }
  }
  EXPECT_GE(block_reads, whole_blocks);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, PatchingCopyTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p != '\0'; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

TEST(PatchingCopy, AFileThatEndsInsideARecordIsAnIoError) {
  // The last record lacks 30 bytes: at the end of a whole block, and at the
  // end of a part of one.
  for (std::int64_t size : {3 * kSmall, 3 * kSmall - 100}) {
    MemoryEnv env;
    env.PutFile("map", testing::PseudoRandomBytes(static_cast<std::size_t>(size), 3));
    std::unique_ptr<File> from = env.Open("map", OpenMode::kRead);
    std::unique_ptr<File> to = env.Open("copy", OpenMode::kTruncate);
    int patched = 0;
    EXPECT_THROW(
        CopyPatchingRecords(*from, *to, RecordSpan{size + 30 - 3 * 72, 3},
                            static_cast<std::size_t>(kSmall), [&](char*) { ++patched; }, {}),
        IoError)
        << size;
    EXPECT_EQ(patched, 2) << "the records before the one cut short";
  }
}

}  // namespace
}  // namespace tarvo
