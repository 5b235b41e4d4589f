#include "platform/file_fill.h"

namespace tarvo {

const char* CopyWayText(CopyWay way) {
  switch (way) {
    case CopyWay::kClone:
      return "cloned";
    case CopyWay::kKernelCopy:
      return "copied in the kernel";
    case CopyWay::kStream:
      return "read and written";
  }
  return "?";
}

CopyWay FillByFileSystem(File& source, File& out, std::int64_t size) {
  if (out.CloneFrom(source)) return CopyWay::kClone;
  // What a refused way may have left goes before the next one starts.
  out.Truncate(0);
  if (out.CopyInKernelFrom(source, size)) return CopyWay::kKernelCopy;
  out.Truncate(0);
  out.Seek(0);
  return CopyWay::kStream;
}

}  // namespace tarvo
