"""The validation rules of the NF-e layout manual that the fake tax authority
applies to every note it receives. Each rule is its own function returning
None or (code, text); `rejeicao` runs them in the manual's order and gives the
first refusal. A rule whose fields are absent from the note does not apply
(a partial note of a transport test is no business of these rules; the
schema is checked elsewhere).
"""

import re
import xml.etree.ElementTree as ET
from decimal import Decimal, InvalidOperation

import inscricao_estadual

NS = "{http://www.portalfiscal.inf.br/nfe}"
HOMOLOGACAO = "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"
CENTAVO = Decimal("0.01")

UF_CODIGO = {
    "RO": "11", "AC": "12", "AM": "13", "RR": "14", "PA": "15", "AP": "16", "TO": "17", "MA": "21", "PI": "22",
    "CE": "23", "RN": "24", "PB": "25", "PE": "26", "AL": "27", "SE": "28", "BA": "29", "MG": "31", "ES": "32",
    "RJ": "33", "SP": "35", "PR": "41", "SC": "42", "RS": "43", "MS": "50", "MT": "51", "GO": "52", "DF": "53",
}

# Municipalities the manual accepts although their check digit does not match.
MUNICIPIOS_DV_ACEITO = {"2201919", "2202251", "2201988", "2611533", "3117836", "3152131", "4305871", "5203939",
                        "5203962"}

TEXTOS = {
    207: "Rejeicao: CNPJ do emitente invalido",
    208: "Rejeicao: CNPJ do destinatario invalido",
    209: "Rejeicao: IE do emitente invalida",
    210: "Rejeicao: IE do destinatario invalida",
    232: "Rejeicao: IE do destinatario nao informada",
    237: "Rejeicao: CPF do destinatario invalido",
    270: "Rejeicao: Codigo Municipio do Fato Gerador: digito invalido",
    271: "Rejeicao: Codigo Municipio do Fato Gerador: difere da UF do emitente",
    272: "Rejeicao: Codigo Municipio do Emitente: digito invalido",
    273: "Rejeicao: Codigo Municipio do Emitente: difere da UF do emitente",
    274: "Rejeicao: Codigo Municipio do Destinatario: digito invalido",
    275: "Rejeicao: Codigo Municipio do Destinatario: difere da UF do Destinatario",
    528: "Rejeicao: Valor do ICMS difere do produto BC e Aliquota",
    531: "Rejeicao: Total da BC ICMS difere do somatorio dos itens",
    532: "Rejeicao: Total do ICMS difere do somatorio dos itens",
    533: "Rejeicao: Total da BC ICMS-ST difere do somatorio dos itens",
    534: "Rejeicao: Total do ICMS-ST difere do somatorio dos itens",
    535: "Rejeicao: Total do Frete difere do somatorio dos itens",
    536: "Rejeicao: Total do Seguro difere do somatorio dos itens",
    537: "Rejeicao: Total do Desconto difere do somatorio dos itens",
    538: "Rejeicao: Total do IPI difere do somatorio dos itens",
    544: "Rejeicao: IE do transportador invalida",
    559: "Rejeicao: UF do Transportador nao informada",
    564: "Rejeicao: Total do Produto / Servico difere do somatorio dos itens",
    590: "Rejeicao: Informado CST para emissor do Simples Nacional (CRT=1)",
    591: "Rejeicao: Informado CSOSN para emissor que nao e do Simples Nacional (CRT diferente de 1)",
    598: "Rejeicao: NF-e emitida em ambiente de homologacao com Razao Social do destinatario diferente de "
         "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL",
    604: "Rejeicao: Total do vOutro difere do somatorio dos itens",
    610: "Rejeicao: Total da NF difere do somatorio dos Valores compoe o valor Total da NF",
    629: "Rejeicao: Valor do Produto difere do produto Valor Unitario de Comercializacao e Quantidade Comercial",
    805: "Rejeicao: A SEFAZ do destinatario nao permite Contribuinte Isento de Inscricao Estadual",
    865: "Rejeicao: Total dos pagamentos menor que o total da nota",
}


def _filho(no, caminho):
    if no is None:
        return None
    return no.find("/".join(NS + parte for parte in caminho.split("/")))


def _texto(no, caminho):
    achado = _filho(no, caminho)
    return None if achado is None or achado.text is None else achado.text.strip()


def _valor(no, caminho):
    texto = _texto(no, caminho)
    if texto is None:
        return None
    try:
        return Decimal(texto)
    except InvalidOperation:
        return None


def _ou_zero(valor):
    return Decimal(0) if valor is None else valor


def _local(no):
    return no.tag.split("}")[-1]


def cnpj_valido(cnpj):
    if not re.fullmatch(r"\d{14}", cnpj) or len(set(cnpj)) == 1:
        return False
    digitos = [int(c) for c in cnpj]
    for tamanho in (12, 13):
        pesos = list(range(tamanho - 7, 1, -1)) + list(range(9, 1, -1))
        soma = sum(d * p for d, p in zip(digitos[:tamanho], pesos))
        resto = soma % 11
        if digitos[tamanho] != (0 if resto < 2 else 11 - resto):
            return False
    return True


def cpf_valido(cpf):
    if not re.fullmatch(r"\d{11}", cpf) or len(set(cpf)) == 1:
        return False
    digitos = [int(c) for c in cpf]
    for tamanho in (9, 10):
        soma = sum(d * p for d, p in zip(digitos[:tamanho], range(tamanho + 1, 1, -1)))
        resto = soma * 10 % 11
        if digitos[tamanho] != (0 if resto == 10 else resto):
            return False
    return True


def municipio_digito_valido(codigo):
    if not re.fullmatch(r"\d{7}", codigo):
        return False
    if codigo in MUNICIPIOS_DV_ACEITO:
        return True
    soma = 0
    for n, c in enumerate(codigo[:6]):
        produto = int(c) * (1 if n % 2 == 0 else 2)
        soma += produto // 10 + produto % 10
    return int(codigo[6]) == (10 - soma % 10) % 10


class Nota:
    """The parsed note with its groups at hand."""

    def __init__(self, inf):
        self.inf = inf
        self.ide = _filho(inf, "ide")
        self.emit = _filho(inf, "emit")
        self.dest = _filho(inf, "dest")
        self.tot = _filho(inf, "total/ICMSTot")
        self.itens = inf.findall(NS + "det")

    def icms(self, det):
        """The item's inner ICMS group (ICMS00, ICMSSN102, ...), or None."""
        grupo = _filho(det, "imposto/ICMS")
        return None if grupo is None or len(grupo) == 0 else grupo[0]


# ---- the rules, in the manual's order ----

def regra_documentos(nota):
    cnpj = _texto(nota.emit, "CNPJ")
    if cnpj is not None and not cnpj_valido(cnpj):
        return 207
    cnpj = _texto(nota.dest, "CNPJ")
    if cnpj is not None and cnpj and not cnpj_valido(cnpj):
        return 208
    cpf = _texto(nota.dest, "CPF")
    if cpf is not None and cpf and not cpf_valido(cpf):
        return 237
    return None


def _municipio(codigo, uf, dv, uf_errada):
    if codigo is None:
        return None
    if not municipio_digito_valido(codigo):
        return dv
    if uf is not None and uf != "EX" and UF_CODIGO.get(uf) != codigo[:2]:
        return uf_errada
    return None


def regra_municipios(nota):
    uf_emit = _texto(nota.emit, "enderEmit/UF")
    return (_municipio(_texto(nota.ide, "cMunFG"), uf_emit, 270, 271)
            or _municipio(_texto(nota.emit, "enderEmit/cMun"), uf_emit, 272, 273)
            or _municipio(_texto(nota.dest, "enderDest/cMun"), _texto(nota.dest, "enderDest/UF"), 274, 275))


def regra_homologacao(nota):
    if _texto(nota.ide, "tpAmb") == "2" and nota.dest is not None:
        nome = _texto(nota.dest, "xNome")
        if nome is not None and nome != HOMOLOGACAO:
            return 598
    return None


def _inscricao_errada(no, caminho_uf):
    """A registration other than ISENTO that is no registration of its state."""
    ie = _texto(no, "IE")
    return bool(ie) and ie != "ISENTO" and not inscricao_estadual.valida(ie, _texto(no, caminho_uf))


def regra_inscricao(nota):
    if _inscricao_errada(nota.emit, "enderEmit/UF"):
        return 209
    ie = _texto(nota.dest, "IE")
    if _texto(nota.dest, "indIEDest") == "1" and not ie:
        return 232
    if ie and not inscricao_estadual.valida(ie, _texto(nota.dest, "enderDest/UF")):
        return 210
    return None


# The states that take no exempt contributor, and the items that let one through.
UF_SEM_ISENTO = {"AM", "BA", "CE", "GO", "MG", "MS", "MT", "PA", "PE", "RN", "SE", "SP"}
CST_ISENTO_PASSA = {"40", "41"}
CSOSN_ISENTO_PASSA = {"103", "300", "400"}


def _item_deixa_isento(nota, det):
    grupo = nota.icms(det)
    if grupo is None:
        return False
    if any(_ou_zero(_valor(grupo, campo)) > 0 for campo in ("vICMSST", "vICMSSTRet")):
        return True
    return _texto(grupo, "CST") in CST_ISENTO_PASSA or _texto(grupo, "CSOSN") in CSOSN_ISENTO_PASSA


def regra_isento(nota):
    if _texto(nota.dest, "indIEDest") != "2" or _texto(nota.dest, "enderDest/UF") not in UF_SEM_ISENTO:
        return None
    return None if any(_item_deixa_isento(nota, det) for det in nota.itens) else 805


def regra_regime(nota):
    crt = _texto(nota.emit, "CRT")
    if crt is None:
        return None
    for det in nota.itens:
        grupo = nota.icms(det)
        if grupo is None:
            continue
        if crt == "1" and _filho(grupo, "CST") is not None:
            return 590
        if crt != "1" and _filho(grupo, "CSOSN") is not None:
            return 591
    return None


def regra_valor_produto(nota):
    for det in nota.itens:
        q, un, v = _valor(det, "prod/qCom"), _valor(det, "prod/vUnCom"), _valor(det, "prod/vProd")
        if None not in (q, un, v) and abs(q * un - v) > CENTAVO:
            return 629
    return None


# The ICMS is base times rate only for these codes, and only in a normal note.
CST_ICMS_CALCULADO = {"00", "10", "20", "70"}


def regra_valor_icms(nota):
    if _texto(nota.ide, "finNFe") != "1":
        return None
    for det in nota.itens:
        grupo = nota.icms(det)
        if grupo is None or _texto(grupo, "CST") not in CST_ICMS_CALCULADO:
            continue
        bc, p, v = _valor(grupo, "vBC"), _valor(grupo, "pICMS"), _valor(grupo, "vICMS")
        if None not in (bc, p, v) and abs(bc * p / 100 - v) > CENTAVO:
            return 528
    return None


def _soma_itens(nota, caminho, so_indtot=False):
    soma = Decimal(0)
    for det in nota.itens:
        if so_indtot and _texto(det, "prod/indTot") == "0":
            continue
        soma += _ou_zero(_valor(det, caminho))
    return soma


def _soma_icms(nota, campo):
    soma = Decimal(0)
    for det in nota.itens:
        soma += _ou_zero(_valor(nota.icms(det), campo))
    return soma


def _soma_ipi(nota):
    soma = Decimal(0)
    for det in nota.itens:
        soma += _ou_zero(_valor(det, "imposto/IPI/IPITrib/vIPI"))
    return soma


def regra_totais(nota):
    if nota.tot is None:
        return None
    somas = [
        ("vBC", 531, lambda: _soma_icms(nota, "vBC")),
        ("vICMS", 532, lambda: _soma_icms(nota, "vICMS")),
        ("vBCST", 533, lambda: _soma_icms(nota, "vBCST")),
        ("vST", 534, lambda: _soma_icms(nota, "vICMSST")),
        ("vProd", 564, lambda: _soma_itens(nota, "prod/vProd", True)),
        ("vFrete", 535, lambda: _soma_itens(nota, "prod/vFrete")),
        ("vSeg", 536, lambda: _soma_itens(nota, "prod/vSeg")),
        ("vDesc", 537, lambda: _soma_itens(nota, "prod/vDesc")),
        ("vIPI", 538, lambda: _soma_ipi(nota)),
        ("vOutro", 604, lambda: _soma_itens(nota, "prod/vOutro")),
    ]
    for campo, codigo, soma in somas:
        total = _valor(nota.tot, campo)
        if total is not None and abs(total - soma()) > Decimal(0):
            return codigo
    return None


def regra_total_nota(nota):
    t = nota.tot
    vnf = _valor(t, "vNF")
    if vnf is None:
        return None
    v = lambda campo: _ou_zero(_valor(t, campo))
    partes = (v("vProd") - v("vDesc") - v("vICMSDeson") + v("vST") + v("vFCPST") + v("vFrete") + v("vSeg")
              + v("vOutro") + v("vII") + v("vIPI") + v("vIPIDevol") + _ou_zero(_valor(nota.inf, "total/ISSQNtot/vServ")))
    return 610 if abs(vnf - partes) > CENTAVO else None


def regra_transportador(nota):
    transporta = _filho(nota.inf, "transp/transporta")
    if _texto(transporta, "IE") and not _texto(transporta, "UF"):
        return 559
    return 544 if _inscricao_errada(transporta, "UF") else None


def regra_pagamentos(nota):
    vnf = _valor(nota.tot, "vNF")
    pagamentos = nota.inf.findall(NS + "pag/" + NS + "detPag")
    if vnf is None or not pagamentos or _texto(nota.ide, "finNFe") in ("3", "4"):
        return None
    if any(_texto(p, "tPag") == "90" for p in pagamentos):
        return None
    pago = sum((_ou_zero(_valor(p, "vPag")) for p in pagamentos), Decimal(0))
    troco = _ou_zero(_valor(nota.inf, "pag/vTroco"))
    return 865 if pago - troco < vnf else None


REGRAS = (regra_documentos, regra_municipios, regra_homologacao, regra_inscricao, regra_isento, regra_regime,
          regra_valor_produto, regra_valor_icms, regra_totais, regra_total_nota, regra_transportador, regra_pagamentos)


def rejeicao(xml):
    """(code, text) of the first rule the first note of the message breaks, or
    None when it breaks none (or the message carries no readable note)."""
    try:
        raiz = ET.fromstring(xml.encode("utf-8") if isinstance(xml, str) else xml)
    except ET.ParseError:
        return None
    inf = raiz.find(".//" + NS + "infNFe")
    if inf is None:
        return None
    nota = Nota(inf)
    for regra in REGRAS:
        codigo = regra(nota)
        if codigo is not None:
            return codigo, TEXTOS[codigo]
    return None
