// POSTROLL's entry point. The screens are not wired up yet.
#include <cstdio>

int main() {
  std::puts("POSTROLL: the main menu is not built yet.");
  return 0;
}
