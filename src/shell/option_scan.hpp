// A command line read with getopt_long from a table of option rows, for kvledit and kvlrender
// alike. A row has long_name, short_name (0 for a long-only option) and value (the name of its
// value in the help, or nullptr when it takes none).
#pragma once

#include <getopt.h>

#include <cstddef>
#include <string>
#include <vector>

namespace kvl {

// The code getopt_long gives for row i: its short name, or for a long-only option a code past
// every character.
template <typename Row>
int OptionCode(const Row& row, std::size_t i) {
  return row.short_name != 0 ? row.short_name : 256 + static_cast<int>(i);
}

class OptionScan {
 public:
  // A fresh scan, also after an earlier one, that reports errors instead of printing them.
  template <typename Row, std::size_t N>
  OptionScan(const char* program, const std::vector<std::string>& args, const Row (&rows)[N])
      : words_{program} {
    words_.insert(words_.end(), args.begin(), args.end());
    for (std::string& word : words_) argv_.push_back(word.data());
    argv_.push_back(nullptr);
    for (std::size_t i = 0; i < N; ++i) {
      const int has_value = rows[i].value != nullptr ? required_argument : no_argument;
      if (rows[i].short_name != 0)
        short_options_ += std::string(1, rows[i].short_name) + (has_value ? ":" : "");
      long_options_.push_back({rows[i].long_name, has_value, nullptr, OptionCode(rows[i], i)});
    }
    long_options_.push_back({nullptr, 0, nullptr, 0});
    opterr = 0;
    optind = 0;
  }
  OptionScan(const OptionScan&) = delete;  // getopt holds pointers into it
  OptionScan& operator=(const OptionScan&) = delete;

  // The next option's code, '?' or ':' (a missing value), or -1 after the last option.
  int Next() {
    return getopt_long(argc(), argv_.data(), short_options_.c_str(), long_options_.data(), nullptr);
  }
  // The word the scan stopped at last; the words that are no options, from optind on.
  std::string Given() const { return argv_[static_cast<std::size_t>(optind - 1)]; }
  const char* Word(int i) const { return argv_[static_cast<std::size_t>(i)]; }
  int argc() const { return static_cast<int>(words_.size()); }

 private:
  std::vector<std::string> words_;
  std::vector<char*> argv_;
  std::string short_options_ = ":";
  std::vector<option> long_options_;
};

}  // namespace kvl
