#pragma once

// Resident set size of this process in KiB, from /proc/self/statm; 0 when
// it cannot be read.
long residentKiB();
