#!/usr/bin/env python3
"""A fake tax authority for the tests: an HTTPS server on 127.0.0.1 that
answers the SOAP 1.2 messages of the NF-e 4.00 services from the request it
received.

It listens on a free port, asks every client for a certificate from the test
CA (a handshake without one fails), writes the port on its standard output and
serves until its standard input closes, so it never outlives the test that
started it.

Each request is logged in the log folder as NNNN-cabecalho.txt (path, client
subject, then the headers as received) and NNNN-corpo.xml (the body's bytes);
tempos.txt gets a line per answer, written before the answer goes: the
microseconds from the connection's accept (on a kept connection, from the
request's first line) to the answer ready.

Scenarios: the file named by --cenarios is read at every request; each line is
"<path> <step>;<step>;..." and a step is a list of key=value separated by ",":
  cStat=105      the status code of the reply (default: the service's success)
  atraso=1.5     seconds to wait before answering
  tipo=500       HTTP 500 with a SOAP fault
  tipo=vazio     status 200 with an empty body
  tipo=derrubar  the connection is closed without an answer
  tipo=escapado  the reply message travels entity-escaped inside the result element
  tipo=enorme    status 200 with a 9 MiB body
  chNFe=...      the key of the receipt reply's protocol (default: the test note's)
  digVal=...     the digest of the protocols (default: a fixed one)
  nProt=...      the number of the protocols (default 135000000000001)
  nRec=...       the receipt number of a received batch (default 351000000000001)
  tMed=3         the mean time of the status reply (default 1; none unless 107)
  cStatProt=539  the status of the receipt's or synchronous protocol (default 100)
  cStatEvento=135/573  the status of each event of an event batch, in order (default 135)
  inverter=1     the event results come in reverse order
  docs=resumos   the distribution reply (138) carries gzipped documents: a note
                 summary, an event summary, a processed note and a processed event
  docs=hostil    a note summary whose key is a path ("../../fora")
  docs=bomba     one document that inflates past 16 MiB
  docs=bombas    five documents of 15 MiB each once inflated
The requests to a path take the steps in order; the last one repeats. A
change of the file starts every path from its first step again.
"""

import argparse
import base64
import datetime
import functools
import gzip
import os
import re
import socket
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from xml.sax.saxutils import escape

import regras_nfe

NS_NFE = "http://www.portalfiscal.inf.br/nfe"
NS_WSDL = NS_NFE + "/wsdl/"

# request root -> (reply root, WSDL name, success code)
SERVICOS = {
    "consStatServ": ("retConsStatServ", "NFeStatusServico4", 107),
    "enviNFe": ("retEnviNFe", "NFeAutorizacao4", 103),
    "consReciNFe": ("retConsReciNFe", "NFeRetAutorizacao4", 104),
    "consSitNFe": ("retConsSitNFe", "NFeConsultaProtocolo4", 100),
    "envEvento": ("retEnvEvento", "NFeRecepcaoEvento4", 128),
    "inutNFe": ("retInutNFe", "NFeInutilizacao4", 102),
    "ConsCad": ("retConsCad", "CadConsultaCadastro4", 111),
    "distDFeInt": ("retDistDFeInt", "NFeDistribuicaoDFe", 138),
    "admCscNFCe": ("retAdmCscNFCe", "CscNFCe", 150),
}

MOTIVOS = {
    100: "Autorizado o uso da NF-e",
    102: "Inutilizacao de numero homologado",
    103: "Lote recebido com sucesso",
    104: "Lote processado",
    105: "Lote em processamento",
    107: "Servico em Operacao",
    108: "Servico Paralisado Momentaneamente",
    111: "Consulta cadastro com uma ocorrencia",
    128: "Lote de Evento Processado",
    135: "Evento registrado e vinculado a NF-e",
    137: "Nenhum documento localizado",
    573: "Rejeicao: Duplicidade de Evento",
    138: "Documento localizado",
    150: "Autorizado o uso da NF-e, autorizacao fora de prazo",
    **regras_nfe.TEXTOS,
    217: "Rejeicao: NF-e nao consta na base de dados da SEFAZ",
}


def campo(xml, nome, padrao=""):
    achado = re.search(r"<(?:\w+:)?%s(?:\s[^>]*)?>([^<]*)</" % nome, xml)
    return achado.group(1) if achado else padrao


def agora():
    return datetime.datetime.now().astimezone().replace(microsecond=0).isoformat()


def motivo(cstat):
    return MOTIVOS.get(cstat, "Rejeicao: codigo %d do teste" % cstat)


def comuns(req, cstat, com_uf=True):
    uf = campo(req, "cUF", "35")
    partes = "<tpAmb>%s</tpAmb><verAplic>SEFAZ-TESTE_1.0</verAplic>" % campo(req, "tpAmb", "2")
    partes += "<cStat>%d</cStat><xMotivo>%s</xMotivo>" % (cstat, escape(motivo(cstat)))
    if com_uf:
        partes += "<cUF>%s</cUF>" % uf
    return partes


def protocolo(chave, cstat, tp_amb, passo):
    numero = escape(passo.get("nProt", "135000000000001"))
    return ('<protNFe versao="4.00"><infProt Id="ID%s"><tpAmb>%s</tpAmb>'
            "<verAplic>SEFAZ-TESTE_1.0</verAplic><chNFe>%s</chNFe><dhRecbto>%s</dhRecbto>"
            "<nProt>%s</nProt><digVal>%s</digVal>"
            "<cStat>%d</cStat><xMotivo>%s</xMotivo></infProt></protNFe>"
            % (numero, tp_amb, chave, agora(), numero, escape(passo.get("digVal", "AAAAAAAAAAAAAAAAAAAAAAAAAAA=")),
               cstat, escape(motivo(cstat))))


def resposta_status(req, cstat, passo):
    corpo = comuns(req, cstat) + "<dhRecbto>%s</dhRecbto>" % agora()
    return corpo + tempo_medio_status(cstat, passo)


def tempo_medio_status(cstat, passo):
    """Only a service in operation states its mean time, unless the step gives one."""
    if cstat != 107 and "tMed" not in passo:
        return ""
    return "<tMed>%s</tMed>" % passo.get("tMed", "1")


# The status of the last note received, by the layout's rules: the receipt
# query answers with it (one batch at a time in these tests).
VEREDITO = {"cStat": 100}


def status_protocolo(passo):
    """The scenario's protocol status; a note that breaks a rule gets the
    rule's refusal instead of an authorisation."""
    pedido = int(passo.get("cStatProt", 100))
    return VEREDITO["cStat"] if pedido == 100 else pedido


def julgar_nota(req):
    rejeitada = regras_nfe.rejeicao(req)
    VEREDITO["cStat"] = rejeitada[0] if rejeitada else 100


def resposta_autorizacao(req, cstat, passo):
    tp_amb = campo(req, "tpAmb", "2")
    julgar_nota(req)
    corpo = comuns(req, cstat) + "<dhRecbto>%s</dhRecbto>" % agora()
    if campo(req, "indSinc") == "1" and cstat == 104:
        chave = re.search(r'Id="NFe(\d{44})"', req)
        return corpo + protocolo(chave.group(1) if chave else "", status_protocolo(passo), tp_amb, passo)
    if cstat == 104:
        cstat = 103
        corpo = comuns(req, cstat) + "<dhRecbto>%s</dhRecbto>" % agora()
    if cstat == 103:
        corpo += "<infRec><nRec>%s</nRec><tMed>1</tMed></infRec>" % escape(passo.get("nRec", "351000000000001"))
    return corpo


def resposta_recibo(req, cstat, passo):
    corpo = comuns(req, cstat).replace("<cStat>", "<nRec>%s</nRec><cStat>" % campo(req, "nRec"), 1)
    corpo += "<dhRecbto>%s</dhRecbto>" % agora()
    if cstat == 104:
        corpo += protocolo(passo.get("chNFe", "35240511222333000181550010000001231123456780"),
                           status_protocolo(passo), campo(req, "tpAmb", "2"), passo)
    return corpo


def resposta_consulta(req, cstat, passo):
    corpo = comuns(req, cstat) + "<dhRecbto>%s</dhRecbto><chNFe>%s</chNFe>" % (agora(), campo(req, "chNFe"))
    if cstat in (100, 150):
        corpo += protocolo(campo(req, "chNFe"), cstat, campo(req, "tpAmb", "2"), passo)
    return corpo


def resultados_evento(req, passo):
    """One retEvento per event of the batch. cStatEvento=135/573 gives each
    event's status in order (the last repeats); inverter=1 answers in reverse."""
    codigos = [int(c) for c in passo.get("cStatEvento", "135").split("/")]
    resultados = []
    for n, evento in enumerate(re.findall(r"<infEvento[\s\S]*?</infEvento>", req)):
        cstat = codigos[min(n, len(codigos) - 1)]
        protocolo_evento = "<nProt>1352400000%05d</nProt>" % (n + 1) if cstat in (135, 136, 155) else ""
        resultados.append('<retEvento versao="1.00"><infEvento Id="ID1352400000%05d"><tpAmb>%s</tpAmb>'
                          "<verAplic>SEFAZ-TESTE_1.0</verAplic><cOrgao>%s</cOrgao><cStat>%d</cStat>"
                          "<xMotivo>%s</xMotivo><chNFe>%s</chNFe><tpEvento>%s</tpEvento><nSeqEvento>%s</nSeqEvento>"
                          "<dhRegEvento>%s</dhRegEvento>%s</infEvento></retEvento>"
                          % (n + 1, campo(evento, "tpAmb", "2"), campo(evento, "cOrgao"), cstat, escape(motivo(cstat)),
                             campo(evento, "chNFe"), campo(evento, "tpEvento"), campo(evento, "nSeqEvento"), agora(),
                             protocolo_evento))
    if passo.get("inverter") == "1":
        resultados.reverse()
    return "".join(resultados)


def resposta_evento(req, cstat, passo):
    corpo = "<idLote>%s</idLote>" % campo(req, "idLote", "1")
    corpo += comuns(req, cstat, com_uf=False).replace("<cStat>", "<cOrgao>%s</cOrgao><cStat>" % campo(req, "cOrgao", "91"))
    if cstat == 128:
        corpo += resultados_evento(req, passo)
    return corpo


def resposta_inutilizacao(req, cstat, passo):
    corpo = comuns(req, cstat)
    for nome in ("ano", "CNPJ", "mod", "serie", "nNFIni", "nNFFin"):
        corpo += "<%s>%s</%s>" % (nome, campo(req, nome), nome)
    corpo += "<dhRecbto>%s</dhRecbto><nProt>135000000000003</nProt>" % agora()
    return '<infInut Id="ID135000000000003">%s</infInut>' % corpo


def resposta_cadastro(req, cstat, passo):
    corpo = "<verAplic>SEFAZ-TESTE_1.0</verAplic><cStat>%d</cStat><xMotivo>%s</xMotivo>" % (cstat, escape(motivo(cstat)))
    corpo += "<UF>%s</UF><CNPJ>%s</CNPJ><dhCons>%s</dhCons><cUF>35</cUF>" % (
        campo(req, "UF", "SP"), campo(req, "CNPJ"), agora())
    if cstat in (111, 112):
        corpo += ("<infCad><IE>111111111111</IE><CNPJ>%s</CNPJ><UF>%s</UF><cSit>1</cSit><indCredNFe>1</indCredNFe>"
                  "<indCredCTe>4</indCredCTe><xNome>EMPRESA TESTE LTDA</xNome></infCad>"
                  % (campo(req, "CNPJ"), campo(req, "UF", "SP")))
    return "<infCons>%s</infCons>" % corpo


def resposta_distribuicao(req, cstat, passo):
    corpo = comuns(req, cstat, com_uf=False) + "<dhResp>%s</dhResp><ultNSU>000000000000001</ultNSU>" % agora()
    corpo += "<maxNSU>000000000000001</maxNSU>"
    if cstat == 138:
        corpo += documentos_distribuicao(passo.get("docs", ""))
    return corpo


CHAVE_DISTRIBUIDA = "35240511222333000181550010000004561123456788"


def doc_zip(nsu, schema, xml):
    dados = base64.b64encode(gzip.compress(xml.encode("utf-8"))).decode("ascii")
    return '<docZip NSU="%015d" schema="%s">%s</docZip>' % (nsu, schema, dados)


def resumos_distribuidos():
    ch = CHAVE_DISTRIBUIDA
    res_nfe = ('<resNFe xmlns="%s" versao="1.01"><chNFe>%s</chNFe><CNPJ>11222333000181</CNPJ>'
               "<xNome>EMPRESA TESTE LTDA</xNome><IE>111111111111</IE><dhEmi>2024-05-10T10:00:00-03:00</dhEmi>"
               "<tpNF>1</tpNF><vNF>10.00</vNF><digVal>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</digVal>"
               "<dhRecbto>2024-05-10T10:00:05-03:00</dhRecbto><nProt>135240000000010</nProt>"
               "<cSitNFe>1</cSitNFe></resNFe>" % (NS_NFE, ch))
    res_evento = ('<resEvento xmlns="%s" versao="1.01"><cOrgao>35</cOrgao><CNPJ>11222333000181</CNPJ>'
                  "<chNFe>%s</chNFe><dhEvento>2024-05-11T09:00:00-03:00</dhEvento><tpEvento>110110</tpEvento>"
                  "<nSeqEvento>2</nSeqEvento><xEvento>Carta de Correcao</xEvento>"
                  "<dhRecbto>2024-05-11T09:00:05-03:00</dhRecbto><nProt>135240000000011</nProt></resEvento>"
                  % (NS_NFE, ch))
    proc_nfe = ('<nfeProc xmlns="%s" versao="4.00"><NFe><infNFe Id="NFe%s" versao="4.00"><ide><mod>55</mod>'
                "<dhEmi>2024-05-10T10:00:00-03:00</dhEmi><tpNF>1</tpNF></ide><emit><CNPJ>11222333000181</CNPJ>"
                "<xNome>EMPRESA TESTE LTDA</xNome><IE>111111111111</IE></emit><total><ICMSTot><vNF>10.00</vNF>"
                "</ICMSTot></total></infNFe></NFe><protNFe versao=\"4.00\"><infProt><chNFe>%s</chNFe>"
                "<dhRecbto>2024-05-10T10:00:05-03:00</dhRecbto><nProt>135240000000010</nProt>"
                "<digVal>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</digVal><cStat>100</cStat></infProt></protNFe></nfeProc>"
                % (NS_NFE, ch, ch))
    proc_evento = ('<procEventoNFe xmlns="%s" versao="1.00"><evento versao="1.00"><infEvento Id="ID110111%s01">'
                   "<cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>%s</chNFe>"
                   "<dhEvento>2024-05-12T09:00:00-03:00</dhEvento><tpEvento>110111</tpEvento>"
                   "<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento></infEvento></evento>"
                   '<retEvento versao="1.00"><infEvento><tpAmb>2</tpAmb><verAplic>T</verAplic><cOrgao>35</cOrgao>'
                   "<cStat>135</cStat><xMotivo>Evento registrado</xMotivo><chNFe>%s</chNFe>"
                   "<tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>"
                   "<dhRegEvento>2024-05-12T09:00:05-03:00</dhRegEvento><nProt>135240000000012</nProt>"
                   "</infEvento></retEvento></procEventoNFe>" % (NS_NFE, ch, ch, ch))
    return (doc_zip(1, "resNFe_v1.01.xsd", res_nfe) + doc_zip(2, "resEvento_v1.01.xsd", res_evento)
            + doc_zip(3, "procNFe_v4.00.xsd", proc_nfe) + doc_zip(4, "procEventoNFe_v1.00.xsd", proc_evento))


def documentos_distribuicao(docs):
    """The docZip elements of a distribution reply, by the scenario's "docs"."""
    if docs == "resumos":
        return resumos_distribuidos()
    if docs == "hostil":
        return doc_zip(1, "resNFe_v1.01.xsd", '<resNFe xmlns="%s" versao="1.01"><chNFe>../../fora</chNFe>'
                       "<CNPJ>11222333000181</CNPJ></resNFe>" % NS_NFE)
    if docs in ("bomba", "bombas"):
        return bombas(docs)
    return ""


@functools.lru_cache(maxsize=None)
def bombas(docs):
    # Blanks inflate from a few kilobytes each; compressing them is slow, so once.
    tamanho, quantos = ((17 << 20), 1) if docs == "bomba" else ((15 << 20), 5)
    return "".join(doc_zip(n + 1, "resNFe_v1.01.xsd", "<resNFe>" + " " * tamanho + "</resNFe>")
                   for n in range(quantos))


def resposta_csc(req, cstat, passo):
    return comuns(req, cstat, com_uf=False) + "<indOp>%s</indOp>" % campo(req, "indOp", "1")


RESPOSTAS = {
    "consStatServ": resposta_status,
    "enviNFe": resposta_autorizacao,
    "consReciNFe": resposta_recibo,
    "consSitNFe": resposta_consulta,
    "envEvento": resposta_evento,
    "inutNFe": resposta_inutilizacao,
    "ConsCad": resposta_cadastro,
    "distDFeInt": resposta_distribuicao,
    "admCscNFCe": resposta_csc,
}


def mensagem_resposta(req, cstat, passo=None):
    """The reply message for the request's service, or None when no service is recognised."""
    for raiz, (resposta, _, sucesso) in SERVICOS.items():
        if re.search(r"<(?:\w+:)?%s[\s>]" % raiz, req):
            codigo = sucesso if cstat is None else cstat
            if cstat is None and raiz == "enviNFe" and campo(req, "indSinc") == "1":
                codigo = 104  # synchronous: processed at once, with the protocol
            # The reply carries the version of the request.
            versao = re.search(r'<(?:\w+:)?%s\s[^>]*versao="([^"]+)"' % raiz, req)
            return raiz, '<%s xmlns="%s" versao="%s">%s</%s>' % (
                resposta, NS_NFE, versao.group(1) if versao else "4.00", RESPOSTAS[raiz](req, codigo, passo or {}), resposta)
    return None, None


def resposta_enorme():
    """A 200 answer larger than any real one: 9 MiB of blanks in the envelope."""
    return envelope(" " * (9 << 20)).encode()


def envelope(conteudo):
    return ('<?xml version="1.0" encoding="utf-8"?><soap:Envelope xmlns:soap="http://www.w3.org/2003/05/soap-envelope" '
            'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">'
            "<soap:Body>%s</soap:Body></soap:Envelope>" % conteudo)


def falha_soap(texto):
    return envelope("<soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code>"
                    '<soap:Reason><soap:Text xml:lang="pt">%s</soap:Text></soap:Reason></soap:Fault>' % escape(texto))


def resultado(raiz, mensagem, escapado):
    nome = SERVICOS[raiz][1]
    if escapado:
        mensagem = escape(mensagem)
    if raiz == "distDFeInt":
        return ('<nfeDistDFeInteresseResponse xmlns="%s%s"><nfeDistDFeInteresseResult>%s'
                "</nfeDistDFeInteresseResult></nfeDistDFeInteresseResponse>" % (NS_WSDL, nome, mensagem))
    return '<nfeResultMsg xmlns="%s%s">%s</nfeResultMsg>' % (NS_WSDL, nome, mensagem)


class Cenarios:
    """The scenario file, read again at every request; the steps taken per path."""

    def __init__(self, arquivo):
        self.arquivo = arquivo
        self.trava = threading.Lock()
        self.texto = None
        self.usados = {}

    def proximo(self, caminho):
        texto = ""
        if self.arquivo and os.path.exists(self.arquivo):
            with open(self.arquivo, encoding="utf-8") as f:
                texto = f.read()
        with self.trava:
            if texto != self.texto:
                self.texto, self.usados = texto, {}
            for linha in texto.splitlines():
                partes = linha.split(None, 1)
                if len(partes) != 2 or partes[0] != caminho:
                    continue
                passos = [p for p in partes[1].split(";") if p.strip()]
                n = self.usados.get(caminho, 0)
                self.usados[caminho] = n + 1
                passo = passos[min(n, len(passos) - 1)] if passos else ""
                return dict(kv.strip().split("=", 1) for kv in passo.split(",") if "=" in kv)
        return {}


class Registro:
    def __init__(self, pasta):
        self.pasta = pasta
        self.trava = threading.Lock()
        self.contador = 0

    def anotar_tempo(self, conexao):
        """Appends to tempos.txt the microseconds from the connection's accept
        (or the kept connection's request) to the answer ready: the server's
        share of a round trip."""
        inicio = getattr(conexao, "inicio_fiscora", None)
        if inicio is None:
            return
        with self.trava, open(os.path.join(self.pasta, "tempos.txt"), "a", encoding="utf-8") as f:
            f.write("%d\n" % int((time.perf_counter() - inicio) * 1e6))
        conexao.inicio_fiscora = None

    def gravar(self, caminho, sujeito, cabecalhos, corpo):
        with self.trava:
            self.contador += 1
            base = os.path.join(self.pasta, "%04d" % self.contador)
        with open(base + "-corpo.xml", "wb") as f:
            f.write(corpo)
        # The header file last: a reader that sees it finds the body complete.
        with open(base + "-cabecalho.tmp", "w", encoding="utf-8") as f:
            f.write("Caminho: %s\nSujeito: %s\n%s" % (caminho, sujeito, cabecalhos))
        os.replace(base + "-cabecalho.tmp", base + "-cabecalho.txt")


def sujeito_cliente(conexao):
    certificado = conexao.getpeercert() or {}
    return ", ".join("%s=%s" % par for rdn in certificado.get("subject", ()) for par in rdn)


class Atendente(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "SefazTeste/1.0"

    def log_message(self, *args):
        pass

    def parse_request(self):
        # A kept connection's next request: the server's share starts with its first line.
        if getattr(self.connection, "inicio_fiscora", None) is None:
            self.connection.inicio_fiscora = time.perf_counter()
        return super().parse_request()

    def do_POST(self):
        tamanho = int(self.headers.get("Content-Length") or 0)
        corpo = self.rfile.read(tamanho)
        self.server.registro.gravar(self.path, sujeito_cliente(self.connection), str(self.headers), corpo)
        passo = self.server.cenarios.proximo(self.path)
        time.sleep(float(passo.get("atraso", 0)))
        tipo = passo.get("tipo", "")
        if tipo == "derrubar":
            self.close_connection = True
            self.connection.shutdown(2)
            return
        if tipo == "vazio":
            return self.responder(200, b"")
        if tipo == "enorme":
            return self.responder(200, resposta_enorme())
        req = corpo.decode("utf-8", "replace")
        raiz, mensagem = mensagem_resposta(req, int(passo["cStat"]) if "cStat" in passo else None, passo)
        if tipo == "500" or mensagem is None:
            return self.responder(500, falha_soap("Erro no servidor: requisicao nao reconhecida").encode())
        self.responder(200, envelope(resultado(raiz, mensagem, tipo == "escapado")).encode())

    def responder(self, status, dados):
        # Noted before the answer goes: a client that has it finds its time.
        self.server.registro.anotar_tempo(self.connection)
        self.send_response(status)
        self.send_header("Content-Type", "application/soap+xml; charset=utf-8")
        self.send_header("Content-Length", str(len(dados)))
        self.end_headers()
        self.wfile.write(dados)
        self.wfile.flush()


def contexto_tls(args):
    contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    contexto.load_cert_chain(args.certificado, args.chave)
    contexto.load_verify_locations(args.ca)
    contexto.verify_mode = ssl.CERT_REQUIRED
    contexto.minimum_version = ssl.TLSVersion.TLSv1_2
    if args.tls == "1.3":
        contexto.minimum_version = ssl.TLSVersion.TLSv1_3
    elif args.tls == "1.2":
        contexto.maximum_version = ssl.TLSVersion.TLSv1_2
    return contexto


class Servidor(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, args):
        super().__init__(("127.0.0.1", 0), Atendente)
        self.contexto = contexto_tls(args)
        self.registro = Registro(args.log)
        self.cenarios = Cenarios(args.cenarios)

    def get_request(self):
        # The handshake runs in the request's thread, so a client that never
        # finishes it holds up no one else.
        conexao, endereco = self.socket.accept()
        inicio = time.perf_counter()
        # Headers and body go in separate writes: without this Nagle holds the
        # body back for the client's delayed acknowledgement.
        conexao.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        seguro = self.contexto.wrap_socket(conexao, server_side=True, do_handshake_on_connect=False)
        seguro.inicio_fiscora = inicio
        return seguro, endereco

    def finish_request(self, request, client_address):
        try:
            request.do_handshake()
        except (ssl.SSLError, OSError):
            return
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--certificado", required=True)
    parser.add_argument("--chave", required=True)
    parser.add_argument("--ca", required=True, help="CA of the client certificates")
    parser.add_argument("--log", required=True, help="folder of the request log")
    parser.add_argument("--cenarios", default="")
    parser.add_argument("--tls", choices=("1.2", "1.3", "todos"), default="todos")
    args = parser.parse_args()
    os.makedirs(args.log, exist_ok=True)
    servidor = Servidor(args)
    threading.Thread(target=servidor.serve_forever, daemon=True).start()
    sys.stdout.write("%d\n" % servidor.server_address[1])
    sys.stdout.flush()
    sys.stdin.read()  # until the test closes the pipe (or dies)
    os._exit(0)


if __name__ == "__main__":
    main()
