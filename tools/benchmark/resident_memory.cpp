/*
 * Multiplies the kernel's count of resident pages by the page size in KiB.
 */
#include "resident_memory.h"

#include <unistd.h>

#include <fstream>

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long totalPages = 0;
    long residentPages = 0;
    if (!(statm >> totalPages >> residentPages))
        return 0;
    // With 4096-byte pages, 25600 pages times 4 make 102400 KiB.
    return residentPages * (sysconf(_SC_PAGESIZE) / 1024);
}
