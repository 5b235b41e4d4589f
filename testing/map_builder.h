// Builds map files byte by byte, for tests, the sample data and benchmarks.
#ifndef TARVOSE_TESTING_MAP_BUILDER_H_
#define TARVOSE_TESTING_MAP_BUILDER_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvo::testing {

class MapBuilder {
 public:
  MapBuilder();

  // A textures record; `name` is padded with NUL bytes (or cut) to 64.
  MapBuilder& Texture(const std::string& name, std::int32_t flags, std::int32_t contents = 1);
  // Bytes after the last record inside the textures lump.
  MapBuilder& TexturesTail(const std::string& bytes);
  // The content of another lump.
  MapBuilder& Lump(int index, const std::string& bytes);
  // The order in which the lumps follow the header, and bytes between them.
  MapBuilder& Order(const std::vector<int>& lumps);
  MapBuilder& Gap(std::size_t bytes);
  // An 18th directory entry and a marker text right after the 17 entries,
  // as common compilers write them.
  MapBuilder& CompilerMarker(const std::string& text);
  MapBuilder& Version(std::int32_t version);

  std::string Build() const;
  // Offset of the first textures record in what Build() gives.
  std::size_t TexturesOffset() const;

 private:
  std::array<std::string, 17> lumps_;
  std::vector<int> order_;
  std::size_t gap_ = 0;
  std::string marker_;
  std::int32_t version_ = 46;
};

// Little-endian bytes of a 32-bit value.
std::string Le32(std::int32_t value);
// Bytes that differ from place to place, so that a block copied to the
// wrong place shows.
std::string PseudoRandomBytes(std::size_t size, unsigned seed);
// The 72 bytes of one textures record.
std::string Record(const std::string& name, std::int32_t flags, std::int32_t contents);
// Sets the surface flags of textures record `record` (from 0) of `map`,
// whose first record starts at `textures_offset` (MapBuilder::TexturesOffset()).
void SetRecordFlags(std::string& map, std::size_t textures_offset, std::size_t record,
                    std::int32_t flags);

}  // namespace tarvo::testing

#endif  // TARVOSE_TESTING_MAP_BUILDER_H_
