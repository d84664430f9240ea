#!/usr/bin/env bash
# Makes a private test CA and a server certificate signed by it, for running
# rampjet-config-server with --cert/--key where its self-signed pair will not
# do (another machine's address, several servers trusted through one CA).
#   tools/make-test-ca.sh DIR [HOST...]     hosts default to 127.0.0.1 localhost
# Writes DIR/ca-cert.pem (give it to clients as their CA file), DIR/ca-key.pem,
# DIR/server-cert.pem and DIR/server-key.pem.
set -euo pipefail
if [[ $# -lt 1 ]]; then
  sed -n '2,8p' "$0" >&2
  exit 2
fi
dir=$1
shift
hosts=("$@")
[[ ${#hosts[@]} -eq 0 ]] && hosts=(127.0.0.1 localhost)
san=""
for h in "${hosts[@]}"; do
  if [[ $h =~ ^[0-9.]+$ || $h == *:* ]]; then entry="IP:$h"; else entry="DNS:$h"; fi
  san=${san:+$san,}$entry
done
mkdir -p "$dir"
umask 077
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 825 \
  -subj "/CN=rampjet test CA" -keyout "$dir/ca-key.pem" -out "$dir/ca-cert.pem" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes \
  -subj "/CN=${hosts[0]}" -keyout "$dir/server-key.pem" -out "$dir/server.csr" 2>/dev/null
openssl x509 -req -in "$dir/server.csr" -CA "$dir/ca-cert.pem" -CAkey "$dir/ca-key.pem" \
  -CAcreateserial -days 825 -out "$dir/server-cert.pem" -extfile <(printf '%s\n' \
  "basicConstraints=critical,CA:FALSE" "keyUsage=critical,digitalSignature" \
  "extendedKeyUsage=serverAuth" "subjectAltName=$san") 2>/dev/null
rm -f "$dir/server.csr" "$dir/ca-cert.srl"
chmod 644 "$dir/ca-cert.pem" "$dir/server-cert.pem"
echo "CA: $dir/ca-cert.pem; server: $dir/server-cert.pem, $dir/server-key.pem ($san)"
