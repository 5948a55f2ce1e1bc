# Sourced by set-up steps that fetch Debian packages from suites the system does not use: a
# private apt state under a folder of their own (sources list, lists, cache), so the system's
# apt sources stay as they are.
#
#   private_apt <state folder> <suite...>   writes the sources list (the system's Debian mirror and
#                                            keyring), runs apt-get update and sets apt_opts, the
#                                            options later apt-get and apt-cache calls take,
#                                            and apt_mirror
private_apt() {
  local state=$1; shift
  mkdir -p "$state/lists/partial" "$state/cache/archives/partial" "$state/sources.list.d"
  local mirror
  mirror=$( { grep -h '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null || true; } \
    | awk '{print $2}' | grep -v -e security -e nodesource -e google | head -n1 || true)
  mirror=${mirror:-http://deb.debian.org/debian}
  apt_mirror=$mirror
  local suite
  for suite in "$@"; do
    echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] ${mirror%/} $suite main"
  done > "$state/sources.list"
  apt_opts=(-o "Dir::Etc::SourceList=$state/sources.list" -o "Dir::Etc::SourceParts=$state/sources.list.d"
    -o "Dir::State::Lists=$state/lists" -o "Dir::Cache=$state/cache" -o "Debug::NoLocking=1"
    -o "APT::Get::List-Cleanup=0" -o "APT::Sandbox::User=root")
  apt-get "${apt_opts[@]}" update -qq
}
