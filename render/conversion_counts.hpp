// What a conversion could not carry over exactly, counted by kind, for its one line on
// standard error.
#pragma once

#include <map>
#include <string>

namespace kvlrender {

class ConversionCounts {
 public:
  // what: a description of one kind of loss, such as "code 13 written as 14".
  void Add(const std::string& what, int cells = 1) { counts_[what] += cells; }
  void Merge(const ConversionCounts& other) {
    for (const auto& [what, cells] : other.counts_) counts_[what] += cells;
  }
  bool empty() const { return counts_.empty(); }
  // "3 cells: code 13 written as 14; 1 cell: blink dropped", or "nothing lost" when empty.
  std::string Text() const {
    std::string text;
    for (const auto& [what, cells] : counts_)
      text += (text.empty() ? "" : "; ") + std::to_string(cells) +
              (cells == 1 ? " cell: " : " cells: ") + what;
    return text.empty() ? "nothing approximated" : text;
  }

 private:
  std::map<std::string, int> counts_;
};

}  // namespace kvlrender
