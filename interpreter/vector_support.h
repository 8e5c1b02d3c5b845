// Whether the processor runs the 32-byte vector loops, which are built beside the 16-byte
// ones where the compiler can target them and chosen when the program starts.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__)
#define TAMBLO_AVX2 1
#endif

namespace tamblo {

#if defined(TAMBLO_AVX2)
inline bool hasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#else
inline bool hasAvx2() {
  return false;
}
#endif

}  // namespace tamblo
