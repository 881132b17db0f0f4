#!/usr/bin/env python3
"""A small SMTP server for the e-mail tests, on 127.0.0.1 only.

It prints the port it listens on as its first line, then serves until it is
ended. Each session is logged to <pasta>/sessoes.log (commands as received,
the password never, the TLS version once a session is encrypted); each message
is written as received (dot-stuffing undone) to <pasta>/mensagem-N.eml. Every
byte a client sent before its session was encrypted is kept, raw, in
<pasta>/claro.bin: what anyone on the network could have read.
With --arvore FILE it prints the MIME tree of a saved message and exits; with
--partes FILE it prints each leaf part's type and file name, and the decoded
text of the text parts.
"""
import argparse
import base64
import email
import os
import socketserver
import ssl
import sys
import threading

contador = 0
trava = threading.Lock()


def arvore(parte):
    tipo = parte.get_content_type()
    if parte.is_multipart():
        return tipo + "(" + ",".join(arvore(p) for p in parte.get_payload()) + ")"
    return tipo


def partes(mensagem):
    linhas = []
    for parte in mensagem.walk():
        if parte.is_multipart():
            continue
        linhas.append("PARTE %s %s" % (parte.get_content_type(), parte.get_filename() or ""))
        if parte.get_content_maintype() == "text" and not parte.get_filename():
            linhas.append(parte.get_payload(decode=True).decode(parte.get_content_charset() or "utf-8"))
    return "\n".join(linhas)


class Sessao(socketserver.StreamRequestHandler):
    def registrar(self, texto):
        with trava:
            with open(self.server.opcoes.pasta + "/sessoes.log", "a", encoding="utf-8") as f:
                f.write(texto + "\n")

    def ler(self):
        linha = self.rfile.readline()
        if not self.tls:
            with trava:
                with open(self.server.opcoes.pasta + "/claro.bin", "ab") as f:
                    f.write(linha)
        return linha

    def responder(self, texto):
        self.wfile.write((texto + "\r\n").encode())
        self.wfile.flush()

    def cifrar(self):
        self.request = self.server.contexto.wrap_socket(self.request, server_side=True)
        self.rfile = self.request.makefile("rb")
        self.wfile = self.request.makefile("wb")
        self.registrar("TLS " + self.request.version() + " " + self.request.cipher()[0])

    def extensoes(self):
        o = self.server.opcoes
        ext = ["localhost"]
        if o.starttls and not self.tls:
            ext.append("STARTTLS")
        if o.auth:
            ext.append("AUTH PLAIN LOGIN")
        if o.dsn:
            ext.append("DSN")
        if o.size:
            ext.append("SIZE 1000000")
        ext.append("8BITMIME")
        return ext

    def handle(self):
        o = self.server.opcoes
        self.tls = False
        # Before any TLS handshake, so a refused one is counted too.
        self.registrar("CONEXAO")
        if o.implicito:
            self.cifrar()
            self.tls = True
        self.registrar("SESSAO")
        if o.mudo:
            # Never greets: waits for the client to give up.
            while self.ler():
                pass
            return
        if o.recusar:
            self.responder(o.recusar)
            return
        self.responder("220 localhost ESMTP teste")
        while True:
            linha = self.ler()
            if not linha:
                return
            cmd = linha.decode("utf-8", "replace").rstrip("\r\n")
            verbo = cmd.split(" ")[0].upper()
            self.registrar("AUTH ..." if verbo == "AUTH" else cmd)
            if verbo == "EHLO":
                ext = self.extensoes()
                for e in ext[:-1]:
                    self.responder("250-" + e)
                self.responder("250 " + ext[-1])
            elif verbo == "HELO":
                self.responder("250 localhost")
            elif verbo == "STARTTLS" and o.starttls and o.negar_starttls:
                self.responder("454 TLS indisponivel agora")
            elif verbo == "STARTTLS" and o.starttls and not self.tls:
                self.responder("220 pronto para TLS")
                self.cifrar()
                self.tls = True
            elif verbo == "AUTH" and o.auth:
                self.autenticar(cmd)
            elif verbo == "RCPT" and o.recusar_rcpt:
                self.responder(o.recusar_rcpt)
            elif verbo in ("MAIL", "RCPT", "RSET", "NOOP"):
                self.responder("250 ok")
            elif verbo == "DATA":
                self.responder("354 fim com <CRLF>.<CRLF>")
                self.receber()
                self.responder("250 recebida")
            elif verbo == "QUIT":
                self.responder("221 tchau")
                return
            else:
                self.responder("502 comando desconhecido")

    def autenticar(self, cmd):
        partes = cmd.split(" ")
        if partes[1].upper() == "PLAIN":
            dado = partes[2] if len(partes) > 2 else None
            if dado is None:
                self.responder("334 ")
                dado = self.ler().decode().strip()
            campos = base64.b64decode(dado).split(b"\0")
            usuario, senha = campos[1].decode(), campos[2].decode()
        else:
            self.responder("334 VXNlcm5hbWU6")
            usuario = base64.b64decode(self.ler().strip()).decode()
            self.responder("334 UGFzc3dvcmQ6")
            senha = base64.b64decode(self.ler().strip()).decode()
        o = self.server.opcoes
        if usuario == o.usuario and senha == o.senha:
            self.registrar("LOGIN " + usuario)
            self.responder("235 autenticado")
        else:
            self.responder("535 credenciais recusadas")

    def receber(self):
        global contador
        dados = bytearray()
        while True:
            linha = self.ler()
            if not linha or linha == b".\r\n":
                break
            if linha.startswith(b".."):
                linha = linha[1:]
            dados += linha
        with trava:
            contador += 1
            n = contador
        with open("%s/mensagem-%d.eml" % (self.server.opcoes.pasta, n), "wb") as f:
            f.write(bytes(dados))


class Servidor(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        # A refused handshake is what some tests want: noted, not printed.
        with trava:
            with open(self.opcoes.pasta + "/sessoes.log", "a", encoding="utf-8") as f:
                f.write("ERRO %s\n" % (sys.exc_info()[1],))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--pasta")
    p.add_argument("--starttls", action="store_true")
    p.add_argument("--implicito", action="store_true")
    p.add_argument("--cert")
    p.add_argument("--chave")
    p.add_argument("--auth", action="store_true")
    p.add_argument("--usuario", default="")
    p.add_argument("--senha", default="")
    p.add_argument("--dsn", action="store_true")
    p.add_argument("--size", action="store_true")
    # The greeting's refusal (a 4xx one is temporary, a 5xx one permanent).
    p.add_argument("--recusar", nargs="?", const="554 servico indisponivel")
    # The answer to every RCPT, in place of 250.
    p.add_argument("--recusar-rcpt")
    # Offers STARTTLS but refuses it when asked.
    p.add_argument("--negar-starttls", action="store_true")
    # Accepts the connection and never says a word.
    p.add_argument("--mudo", action="store_true")
    p.add_argument("--arvore")
    p.add_argument("--partes")
    o = p.parse_args()
    if o.partes:
        with open(o.partes, "rb") as f:
            print(partes(email.message_from_binary_file(f)))
        return
    if o.arvore:
        with open(o.arvore, "rb") as f:
            print(arvore(email.message_from_binary_file(f)))
        return
    servidor = Servidor(("127.0.0.1", 0), Sessao)
    servidor.opcoes = o
    if o.cert:
        servidor.contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        servidor.contexto.load_cert_chain(o.cert, o.chave)
    print(servidor.server_address[1], flush=True)
    # Ends when the test closes our standard input or ends us.
    threading.Thread(target=servidor.serve_forever, daemon=True).start()
    sys.stdin.read()
    # Every message and log line is written before its reply, so nothing is
    # left to finish: no need to wait for the serving loop's next poll.
    os._exit(0)


if __name__ == "__main__":
    main()
