// A program the link tests open through the shell: writes "opened" to the file that the
// environment variable PLIMB_OPEN_MARKER names, then ends.
#include <cstdio>
#include <cstdlib>

int main() {
  const char* marker = std::getenv("PLIMB_OPEN_MARKER");
  if (!marker || !*marker) return 1;
  std::FILE* file = std::fopen(marker, "wb");
  if (!file) return 1;
  std::fputs("opened", file);
  std::fclose(file);
  return 0;
}
