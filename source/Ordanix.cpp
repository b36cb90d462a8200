// Program entry.

#include <cstdio>

int main()
{
    std::fprintf(stderr, "Ordanix cannot start yet: its main window has not been built.\n");
    // The non-zero exit code tells a calling script that nothing started.
    return 1;
}
