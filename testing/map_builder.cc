#include "testing/map_builder.h"

namespace tarvo::testing {

std::string Le32(std::int32_t value) {
  std::uint32_t v = static_cast<std::uint32_t>(value);
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return out;
}

std::string PseudoRandomBytes(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    bytes[i] = static_cast<char>(seed >> 16);
  }
  return bytes;
}

std::string Record(const std::string& name, std::int32_t flags, std::int32_t contents) {
  std::string bytes = name;
  bytes.resize(64, '\0');
  return bytes + Le32(flags) + Le32(contents);
}

MapBuilder::MapBuilder() {
  for (int i = 0; i < 17; ++i) order_.push_back(i);
  // Every lump holds a few recognisable bytes, so that a copy that moves or
  // loses them shows.
  for (int i = 0; i < 17; ++i) {
    if (i != 1) lumps_[static_cast<std::size_t>(i)] = "lump" + std::to_string(i) + ";";
  }
}

MapBuilder& MapBuilder::Texture(const std::string& name, std::int32_t flags,
                                std::int32_t contents) {
  lumps_[1] += Record(name, flags, contents);
  return *this;
}

MapBuilder& MapBuilder::TexturesTail(const std::string& bytes) {
  lumps_[1] += bytes;
  return *this;
}

MapBuilder& MapBuilder::Lump(int index, const std::string& bytes) {
  lumps_[static_cast<std::size_t>(index)] = bytes;
  return *this;
}

MapBuilder& MapBuilder::Order(const std::vector<int>& lumps) {
  order_ = lumps;
  return *this;
}

MapBuilder& MapBuilder::Gap(std::size_t bytes) {
  gap_ = bytes;
  return *this;
}

MapBuilder& MapBuilder::CompilerMarker(const std::string& text) {
  marker_ = text;
  return *this;
}

MapBuilder& MapBuilder::Version(std::int32_t version) {
  version_ = version;
  return *this;
}

std::string MapBuilder::Build() const {
  std::string head = "IBSP" + Le32(version_);
  std::size_t offset = 8 + 17 * 8 + (marker_.empty() ? 0 : 8 + marker_.size());
  std::array<std::size_t, 17> offsets{};
  std::string body;
  for (int index : order_) {
    body.append(gap_, '\xEE');
    offsets[static_cast<std::size_t>(index)] = offset + body.size();
    body += lumps_[static_cast<std::size_t>(index)];
  }
  for (std::size_t i = 0; i < 17; ++i) {
    head += Le32(static_cast<std::int32_t>(offsets[i]));
    head += Le32(static_cast<std::int32_t>(lumps_[i].size()));
  }
  if (!marker_.empty()) {
    // The 18th entry points at the marker text.
    head += Le32(static_cast<std::int32_t>(head.size() + 8));
    head += Le32(static_cast<std::int32_t>(marker_.size()));
    head += marker_;
  }
  return head + body;
}

std::size_t MapBuilder::TexturesOffset() const {
  std::string built = Build();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(built.data()) + 16;
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::size_t>(p[3]) << 24);
}

void SetRecordFlags(std::string& map, std::size_t textures_offset, std::size_t record,
                    std::int32_t flags) {
  // The flags word follows the record's 64 name bytes.
  map.replace(textures_offset + 72 * record + 64, 4, Le32(flags));
}

}  // namespace tarvo::testing
