#pragma once
// Names the cases of a parameterised suite after their `name` field, so a failure says which case ran.
#include <gtest/gtest.h>

#include <string>

namespace sky::test {

struct CaseName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& c) const {
        return std::string(c.param.name);
    }
};

}  // namespace sky::test
