#!/usr/bin/env bash
# Throw-away ordinary users for tests that must run as someone who is not
# root. Only root can use it.
#
#   tools/test-user.sh add             makes a new user (its own group, a home
#                                      folder under /tmp, no login) and
#                                      prints its name
#   tools/test-user.sh remove NAME     deletes such a user and its home folder
#   tools/test-user.sh run TREE CMD... makes a user, hands the folder TREE
#                                      (a build tree) to it, runs CMD there
#                                      as that user with HOME, USER and
#                                      LOGNAME its own and the rest of the
#                                      environment kept, then gives TREE
#                                      back to its owner and removes the
#                                      user; exits with CMD's exit code.
#                                      When no ordinary user can reach TREE
#                                      it says so and runs CMD as itself
#
# Names are "tarvose-" and a random part, so runs at the same time never
# share a user.
set -euo pipefail

die() { echo "tools/test-user.sh: $*" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || die "only root can make users"

# useradd and userdel fail while another one holds the lock of /etc/passwd.
with_retries() {
  local try
  for try in 1 2 3 4 5 6 7 8 9 10; do
    "$@" 2>/dev/null && return 0
    sleep 0.5
  done
  "$@"
}

add_user() {
  local name home
  # Every step checked: inside "$(...)" a failure would not end the script.
  name="tarvose-$(od -An -N4 -tx4 /dev/urandom | tr -d ' ')" || die "no random name"
  home=$(mktemp -d /tmp/"$name".XXXXXX) || die "no home folder"
  with_retries useradd --system --user-group --no-create-home \
    --home-dir "$home" --shell /usr/sbin/nologin "$name" || die "cannot make user $name"
  chown "$name:$name" "$home" && chmod 0700 "$home" || die "cannot give $home to $name"
  echo "$name"
}

remove_user() {
  local name=$1 home
  case $name in tarvose-*) ;; *) die "not a user of this script: $name" ;; esac
  home=$(getent passwd "$name" | cut -d: -f6)
  with_retries userdel "$name"
  case $home in /tmp/tarvose-*) rm -rf -- "$home" ;; esac
}

# Runs "$@" as user $1 in the folder $2.
as_user() {
  local name=$1 dir=$2 home
  shift 2
  home=$(getent passwd "$name" | cut -d: -f6)
  (cd "$dir" && setpriv --reuid="$name" --regid="$name" --init-groups \
    env HOME="$home" USER="$name" LOGNAME="$name" "$@")
}

run_in_tree() {
  local code=0
  tree=$(cd "$1" && pwd)
  shift
  owner=$(stat -c %u:%g "$tree")
  name=$(add_user) || exit
  # The tree goes back to its owner and the user away whatever happens.
  trap 'chown -R "$owner" "$tree"; remove_user "$name"' EXIT
  chown -R "$name:$name" "$tree"
  # Tests name files of the tree by absolute paths, through every folder above.
  if as_user "$name" / test -w "$tree" -a -x "$tree"; then
    as_user "$name" "$tree" "$@" || code=$?
  else
    echo "tools/test-user.sh: an ordinary user cannot reach $tree (a folder" \
      "on the way is closed to others); running as $(id -un) instead" >&2
    (cd "$tree" && "$@") || code=$?
  fi
  return "$code"
}

case ${1:-} in
  add) add_user ;;
  remove) [ $# -eq 2 ] || die "usage: remove NAME"; remove_user "$2" ;;
  run) [ $# -ge 3 ] || die "usage: run TREE COMMAND..."; shift; run_in_tree "$@" ;;
  *) die "usage: add | remove NAME | run TREE COMMAND..." ;;
esac
