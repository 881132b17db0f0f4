#!/usr/bin/env python3
"""An HTTP proxy for the tests: tunnels CONNECT requests on 127.0.0.1 after
writing each request line and its Proxy-Authorization header (as received) to
the log file. It writes its port on standard output and ends when standard
input closes."""

import os
import select
import socket
import sys
import threading


def tunel(cliente, log):
    arquivo = cliente.makefile("rb")
    linhas = []
    while True:
        linha = arquivo.readline().decode("latin-1").rstrip("\r\n")
        if not linha:
            break
        linhas.append(linha)
    if not linhas or not linhas[0].startswith("CONNECT "):
        cliente.close()
        return
    autorizacao = [l.split(":", 1)[1].strip() for l in linhas[1:] if l.lower().startswith("proxy-authorization:")]
    with open(log, "a", encoding="utf-8") as f:
        f.write("%s|%s\n" % (linhas[0], autorizacao[0] if autorizacao else ""))
    host, porta = linhas[0].split()[1].rsplit(":", 1)
    destino = socket.create_connection((host, int(porta)))
    cliente.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
    pares = {cliente: destino, destino: cliente}
    while True:
        prontos, _, _ = select.select(list(pares), [], [])
        for origem in prontos:
            dados = origem.recv(65536)
            if not dados:
                destino.close()
                cliente.close()
                return
            pares[origem].sendall(dados)


def main():
    log = sys.argv[1]
    servidor = socket.socket()
    servidor.bind(("127.0.0.1", 0))
    servidor.listen()

    def aceitar():
        while True:
            cliente, _ = servidor.accept()
            threading.Thread(target=tunel, args=(cliente, log), daemon=True).start()

    threading.Thread(target=aceitar, daemon=True).start()
    sys.stdout.write("%d\n" % servidor.getsockname()[1])
    sys.stdout.flush()
    sys.stdin.read()
    os._exit(0)


if __name__ == "__main__":
    main()
