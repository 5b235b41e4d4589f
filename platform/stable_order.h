// Sorting a vector when others keep positions into it.
#ifndef TARVOSE_PLATFORM_STABLE_ORDER_H_
#define TARVOSE_PLATFORM_STABLE_ORDER_H_

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <utility>
#include <vector>

namespace tarvo {

// Sorts `items` stably by `less`, which compares two positions of the
// unsorted vector, and returns where each item went: the result's entry i is
// the new position of the item that was at i. Each item is moved once.
template <typename T, typename Less>
std::vector<std::size_t> StableSortPositions(std::vector<T>& items, Less less) {
  std::vector<std::size_t> order(items.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), less);
  std::vector<T> sorted;
  sorted.reserve(items.size());
  std::vector<std::size_t> new_position(items.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    sorted.push_back(std::move(items[order[i]]));
    new_position[order[i]] = i;
  }
  items = std::move(sorted);
  return new_position;
}

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_STABLE_ORDER_H_
