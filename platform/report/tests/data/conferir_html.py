#!/usr/bin/env python3
"""Reads a web page back with Python's own HTML parser, apart from the code
that wrote it: one line per page box, per text and per picture (each picture
saved as a PNG file in the given folder, for zbarimg and the like)."""
import base64
import html.parser
import os
import sys


class Leitor(html.parser.HTMLParser):
    def __init__(self, pasta):
        super().__init__(convert_charrefs=True)
        self.pasta = pasta
        self.linhas = []
        self.pilha = []
        self.imagens = 0

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "div" and a.get("class") == "pagina":
            self.linhas.append("pagina " + a.get("id", "") + " " + a.get("style", ""))
        if tag == "img":
            src = a.get("src", "")
            prefixo = "data:image/png;base64,"
            if not src.startswith(prefixo):
                self.linhas.append("imagem-invalida")
                return
            self.imagens += 1
            nome = os.path.join(self.pasta, "imagem%d.png" % self.imagens)
            with open(nome, "wb") as f:
                f.write(base64.b64decode(src[len(prefixo):], validate=True))
            self.linhas.append("imagem " + nome)
        elif tag not in ("meta", "br"):
            self.pilha.append(tag)

    def handle_endtag(self, tag):
        if self.pilha and self.pilha[-1] == tag:
            self.pilha.pop()

    def handle_data(self, data):
        if self.pilha and self.pilha[-1] in ("div", "title") and data.strip():
            self.linhas.append(self.pilha[-1] + " " + data)


leitor = Leitor(sys.argv[2])
with open(sys.argv[1], encoding="utf-8") as f:
    leitor.feed(f.read())
leitor.close()
print("\n".join(leitor.linhas))
