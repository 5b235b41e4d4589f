// A buffer for copying files that starts on a page boundary: reads from
// the page cache into a buffer a few bytes off a boundary were four to
// seven times slower here (160 against 24 ms per 256 MiB).
#ifndef TARVOSE_PLATFORM_ALIGNED_BUFFER_H_
#define TARVOSE_PLATFORM_ALIGNED_BUFFER_H_

#include <cstddef>
#include <new>

namespace tarvo {

class AlignedBuffer {
 public:
  static constexpr std::size_t kAlignment = 4096;

  explicit AlignedBuffer(std::size_t size)
      : data_(static_cast<char*>(::operator new(size, std::align_val_t(kAlignment)))),
        size_(size) {}
  ~AlignedBuffer() { ::operator delete(data_, std::align_val_t(kAlignment)); }
  AlignedBuffer(const AlignedBuffer&) = delete;
  AlignedBuffer& operator=(const AlignedBuffer&) = delete;

  char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  char* data_;
  std::size_t size_;
};

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_ALIGNED_BUFFER_H_
