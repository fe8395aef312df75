// The name generator of parameterised tests whose cases carry a `name`: a gtest name (letters,
// digits and underscores), unique in its suite, so every run lists the same test names.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace kvl::test {

struct CaseName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return std::string(info.param.name);
  }
};

}  // namespace kvl::test
