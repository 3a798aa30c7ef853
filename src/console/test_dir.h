// The scratch directory of the tests lives in the test-support library.
#pragma once

#include "support/files.h"
