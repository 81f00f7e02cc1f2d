// The application object exists before any test: fonts and the PDF writer need it.
#include <gtest/gtest.h>

#include "ReportTestSupport.h"

namespace {

class AmbienteReport : public ::testing::Environment {
public:
    void SetUp() override { qgtest::reportApp(); }
};

[[maybe_unused]] ::testing::Environment* const ambiente =
    ::testing::AddGlobalTestEnvironment(new AmbienteReport);

}  // namespace
