// Until the programs exist, the run command says what the suite holds so far.
#include <cstdio>

int main()
{
    std::puts("Handheld suite: the platform layer and the base library are built.\n"
              "The programs themselves are not built yet; run scripts/test.sh for the tests.");
    return 0;
}
