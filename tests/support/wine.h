// Whether the tests run under Wine, whose command interpreter is not the real cmd.exe:
// tests of cmd.exe's own effects skip themselves there.
#pragma once

namespace tamblo::test {

bool runningUnderWine();

}  // namespace tamblo::test
