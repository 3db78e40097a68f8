// Names each case of a parameterised test after the `name` of its row, so
// that a listing shows the row's name rather than the row's bytes.
#pragma once

#include <gtest/gtest.h>

#include <string>

struct RowName {
  template <class Row>
  std::string operator()(const testing::TestParamInfo<Row>& row) const {
    return row.param.name;
  }
};
