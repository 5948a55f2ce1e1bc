/* Holds a test lane's Wine desktop from wine-run.sh --start to --stop. Without it Wine ends the
 * desktop process with the last program on it, and the next program that needs the desktop starts
 * it again and waits up to ten seconds for it; the desktop process also keeps that program's error
 * output open, so CTest counts the program as running until the desktop ends.
 * Creates the file its argument names once the desktop is up. */
#include <windows.h>

int main(int argc, char** argv) {
  GetDesktopWindow();
  if (argc > 1) {
    HANDLE ready = CreateFileA(argv[1], GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
  }
  Sleep(INFINITE);
  return 0;
}
