// The work arrays WORK and IWORK belong to the data handling system, which every floor reads;
// the matrix library's files reach them under this name as well.
#pragma once
#include "datahandling/work_arrays.hpp"
