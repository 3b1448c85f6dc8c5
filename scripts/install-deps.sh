#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the router need.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  # build
  g++ cmake ninja-build ccache pkg-config git
  # the layout check of the sources (scripts/check-format.sh)
  clang-format
  # Qt 6: core, network, widgets, SQL drivers, test, the script engine (QJSEngine)
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev libqt6sql6-ibase libqt6sql6-mysql libqt6sql6-odbc libqt6sql6-sqlite
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # MQTT broker (tests and the default local broker)
  mosquitto mosquitto-clients
  # databases: Firebird embedded, MariaDB, ODBC
  firebird3.0-server-core firebird3.0-utils libfbclient2 firebird-dev
  mariadb-server unixodbc unixodbc-dev tdsodbc libsqliteodbc
  # libraries the framework calls
  libzip-dev libjpeg62-turbo-dev libcurl4-openssl-dev libssl-dev libxlsxwriter-dev zlib1g-dev
  # reads .xls workbooks (the import, and the .xls writer's tests)
  libfreexl-dev
  # local SMTP/FTP servers for tests (openssl makes their certificates)
  python3 python3-aiosmtpd python3-pyftpdlib openssl
  # a second reader of the .xls writer's files in tests
  python3-xlrd
  # an independent reader of the RTF the rich-text codec writes, in tests
  unrtf
  # an independent reader of the PDFs the grid writes, in tests (pdftotext)
  poppler-utils
  # legible text in headless screenshots
  fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
