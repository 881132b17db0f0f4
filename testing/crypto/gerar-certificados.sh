#!/usr/bin/env bash
# Throw-away certificates for the tests, made in the folder given: a test CA and
# business certificates signed by it (RSA 2048; the CNPJ after ":" in the CN and
# in the ICP-Brasil other-name 2.16.76.1.3.3 of the subject alternative name),
# each also as PKCS#12 with the password "senha-teste"; empresa-legado.pfx uses
# the old RC2/3DES encryption. No key here belongs to anyone.
set -euo pipefail
dir="$1"
mkdir -p "$dir"
cd "$dir"
senha="senha-teste"

openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 30 \
  -subj "/C=BR/O=ICP-Brasil/CN=AC TESTE FISCORA RFB v5" \
  -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null

# emitir <name> <serial> <subject> <subject alternative name>
emitir() {
  openssl req -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.csr" -subj "$3" 2>/dev/null
  printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,nonRepudiation,keyEncipherment\nsubjectAltName=%s\n' \
    "$4" >"$1.ext"
  openssl x509 -req -in "$1.csr" -CA ca.pem -CAkey ca.key -set_serial "$2" -days 30 -extfile "$1.ext" \
    -out "$1.pem" 2>/dev/null
  openssl pkcs12 -export -inkey "$1.key" -in "$1.pem" -certfile ca.pem -passout "pass:$senha" -out "$1.pfx"
  rm -f "$1.csr" "$1.ext"
}

emitir empresa 0x00C0FFEE0102 "/C=BR/O=ICP-Brasil/OU=Teste/CN=EMPRESA TESTE LTDA:11222333000181" \
  "email:nfe@empresa.test,otherName:2.16.76.1.3.3;OCTETSTRING:11222333000181"
# Its CN carries no number: the CNPJ comes only from the other-name.
emitir outra 0x7B "/C=BR/O=ICP-Brasil/CN=OUTRA EMPRESA SA" "otherName:2.16.76.1.3.3;OCTETSTRING:11444777000161"

openssl pkcs12 -export -legacy -inkey empresa.key -in empresa.pem -certfile ca.pem -passout "pass:$senha" \
  -out empresa-legado.pfx

# The fake tax authority's server certificate (127.0.0.1 and localhost), from
# the test CA, and one from a CA nobody trusts, for the refusal tests.
servidor() {
  openssl req -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.csr" -subj "/C=BR/O=SEFAZ TESTE/CN=127.0.0.1" 2>/dev/null
  printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n' >"$1.ext"
  openssl x509 -req -in "$1.csr" -CA "$2.pem" -CAkey "$2.key" -set_serial "$3" -days 30 -extfile "$1.ext" \
    -out "$1.pem" 2>/dev/null
  rm -f "$1.csr" "$1.ext"
}
servidor servidor ca 0x5EFA2
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca-estranha.key -out ca-estranha.pem -days 30 \
  -subj "/C=BR/O=Ninguem/CN=AC ESTRANHA" \
  -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
servidor servidor-estranho ca-estranha 0x5EFA3
