#!/usr/bin/env python3
"""The fake tax authority's layout rules: a sound note passes, and each
broken rule gives its own code."""

import os
import sys
import unittest
from decimal import Decimal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import regras_nfe  # noqa: E402

HOMOLOGACAO = regras_nfe.HOMOLOGACAO


def item(n, icms="<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>20.00</vBC><pICMS>18.0000</pICMS>"
                 "<vICMS>3.60</vICMS></ICMS00>", prod_extra="<vFrete>5.00</vFrete><vDesc>1.00</vDesc>"):
    return ('<det nItem="%d"><prod><qCom>2.0000</qCom><vUnCom>10.0000000000</vUnCom><vProd>20.00</vProd>%s'
            "<indTot>1</indTot></prod><imposto><ICMS>%s</ICMS></imposto></det>" % (n, prod_extra, icms))


# Two items of 20.00, each with 5.00 of freight and 1.00 of discount.
TOTAIS = {"vBC": "40.00", "vICMS": "7.20", "vICMSDeson": "0.00", "vFCP": "0.00", "vBCST": "0.00", "vST": "0.00",
          "vFCPST": "0.00", "vFCPSTRet": "0.00", "vProd": "40.00", "vFrete": "10.00", "vSeg": "0.00",
          "vDesc": "2.00", "vII": "0.00", "vIPI": "0.00", "vIPIDevol": "0.00", "vPIS": "0.00", "vCOFINS": "0.00",
          "vOutro": "0.00", "vNF": "48.00"}

CAMPOS = {"tpAmb": "2", "cMunFG": "2304400", "CNPJ_emit": "11222333000181", "UF_emit": "CE",
          "cMun_emit": "2304400", "CRT": "3", "dest_doc": "<CPF>12345678909</CPF>", "xNome": HOMOLOGACAO,
          "cMun_dest": "3550308", "UF_dest": "SP", "tPag": "01", "vPag": "48.00", "finNFe": "1", "ie_dest": "",
          "ie_emit": "", "transp": ""}


def nota(itens=None, totais=None, **campos):
    c = dict(CAMPOS, **campos)
    t = dict(TOTAIS, **(totais or {}))
    det = "".join(itens) if itens is not None else item(1) + item(2)
    return ('<enviNFe xmlns="http://www.portalfiscal.inf.br/nfe"><NFe><infNFe Id="NFe1" versao="4.00">'
            "<ide><cMunFG>%(cMunFG)s</cMunFG><tpAmb>%(tpAmb)s</tpAmb><finNFe>%(finNFe)s</finNFe></ide>"
            "<emit><CNPJ>%(CNPJ_emit)s</CNPJ><enderEmit><cMun>%(cMun_emit)s</cMun><UF>%(UF_emit)s</UF>"
            "</enderEmit>%(ie_emit)s<CRT>%(CRT)s</CRT></emit>"
            "<dest>%(dest_doc)s<xNome>%(xNome)s</xNome><enderDest><cMun>%(cMun_dest)s</cMun><UF>%(UF_dest)s</UF>"
            "</enderDest>%(ie_dest)s</dest>" % c
            + det + "<total><ICMSTot>" + "".join("<%s>%s</%s>" % (k, v, k) for k, v in t.items())
            + "</ICMSTot></total>%(transp)s<pag><detPag><tPag>%(tPag)s</tPag><vPag>%(vPag)s</vPag></detPag></pag>"
            "</infNFe></NFe></enviNFe>" % c)


# One municipality of each state, its check digit right.
MUNICIPIO = {uf: next(c for c in (uf_cod + "%05d" % n for n in range(100000))
                      if regras_nfe.municipio_digito_valido(c)) for uf, uf_cod in regras_nfe.UF_CODIGO.items()}


def codigo(xml):
    r = regras_nfe.rejeicao(xml)
    return r[0] if r else None


class Regras(unittest.TestCase):
    def test_nota_correta_passa(self):
        self.assertIsNone(codigo(nota()))
        self.assertIsNone(codigo(nota(tpAmb="1", xNome="JOSE DA SILVA")))
        self.assertIsNone(codigo(nota(dest_doc="<CNPJ>11444777000161</CNPJ>")))
        # A municipality the manual accepts despite its digit.
        self.assertIsNone(codigo(nota(cMun_dest="4305871", UF_dest="RS")))

    def test_cada_regra_tem_seu_codigo(self):
        simples = ("<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>")
        casos = [
            ({"CNPJ_emit": "11222333000182"}, 207),
            ({"dest_doc": "<CNPJ>11444777000162</CNPJ>"}, 208),
            ({"dest_doc": "<CPF>12345678900</CPF>"}, 237),
            ({"dest_doc": "<CPF>11111111111</CPF>"}, 237),
            ({"cMunFG": "2304401"}, 270),
            ({"cMunFG": "3550308"}, 271),
            ({"cMun_emit": "2304401"}, 272),
            ({"cMun_emit": "3550308", "cMunFG": "3550308", "UF_emit": "CE"}, 271),
            ({"cMun_dest": "3550301"}, 274),
            ({"UF_dest": "RJ"}, 275),
            ({"xNome": "JOSE DA SILVA"}, 598),
            ({"CRT": "1"}, 590),
            ({"itens": [item(1, simples), item(2, simples)], "totais": {"vBC": "0.00", "vICMS": "0.00"}}, 591),
            ({"itens": [item(1), item(1, prod_extra="<vFrete>5.00</vFrete><vDesc>1.00</vDesc>").replace(
                "<vProd>20.00</vProd>", "<vProd>20.02</vProd>")], "totais": {"vProd": "40.02", "vNF": "48.02"},
              "vPag": "48.02"}, 629),
            ({"itens": [item(1), item(2).replace("<vICMS>3.60</vICMS>", "<vICMS>3.62</vICMS>")],
              "totais": {"vICMS": "7.22"}}, 528),
            ({"totais": {"vBC": "40.01"}}, 531),
            ({"totais": {"vICMS": "7.21"}}, 532),
            ({"totais": {"vBCST": "1.00"}}, 533),
            ({"totais": {"vST": "1.00"}}, 534),
            ({"totais": {"vProd": "40.01"}}, 564),
            ({"totais": {"vFrete": "15.00", "vNF": "53.00"}, "vPag": "53.00"}, 535),
            ({"totais": {"vSeg": "1.00"}}, 536),
            ({"totais": {"vDesc": "5.00"}}, 537),
            ({"totais": {"vIPI": "1.00"}}, 538),
            ({"totais": {"vOutro": "1.00"}}, 604),
            ({"totais": {"vNF": "43.00"}, "vPag": "43.00"}, 610),
            ({"vPag": "47.99"}, 865),
        ]
        for campos, esperado in casos:
            with self.subTest(campos=campos):
                self.assertEqual(codigo(nota(**campos)), esperado)

    def test_regras_sem_campos_nao_se_aplicam(self):
        self.assertIsNone(codigo('<enviNFe xmlns="http://www.portalfiscal.inf.br/nfe"><NFe><infNFe Id="NFe1">'
                                 "<ide><tpAmb>2</tpAmb></ide></infNFe></NFe></enviNFe>"))
        self.assertIsNone(codigo("<consStatServ/>"))

    def test_sem_pagamento_e_devolucao_nao_pedem_pagamento(self):
        self.assertIsNone(codigo(nota(tPag="90", vPag="0.00")))
        self.assertIsNone(codigo(nota(finNFe="4", vPag="0.00")))

    def test_ajuste_do_valor_da_nota_por_centavo(self):
        self.assertIsNone(codigo(nota(totais={"vNF": "48.01"}, vPag="48.01")))
        self.assertEqual(codigo(nota(totais={"vNF": "48.02"}, vPag="48.02")), 610)

    def test_icms_pela_aliquota_so_nos_codigos_calculados_da_nota_normal(self):
        def com_icms(cst, v_icms, fin):
            grupo = ("<ICMS%s><orig>0</orig><CST>%s</CST><modBC>3</modBC><vBC>20.00</vBC><pICMS>18.0000</pICMS>"
                     "<vICMS>%s</vICMS></ICMS%s>" % (cst, cst, v_icms, cst))
            return codigo(nota(itens=[item(1), item(2, grupo)], finNFe=fin,
                               totais={"vICMS": str(Decimal("3.60") + Decimal(v_icms))}))
        for cst in ("00", "10", "20", "70", "90", "51"):
            for fin in "1234":
                for v_icms, fora in (("3.59", False), ("3.61", False), ("3.58", True), ("3.62", True),
                                     ("12.00", True)):
                    with self.subTest(cst=cst, fin=fin, vICMS=v_icms):
                        esperado = 528 if fora and fin == "1" and cst in ("00", "10", "20", "70") else None
                        self.assertEqual(com_icms(cst, v_icms, fin), esperado)

    def test_isento_recusado_nos_estados_que_nao_o_aceitam(self):
        sem_isento = {"AM", "BA", "CE", "GO", "MG", "MS", "MT", "PA", "PE", "RN", "SE", "SP"}
        st = ("<ICMS10><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>20.00</vBC><pICMS>18.0000</pICMS>"
              "<vICMS>3.60</vICMS><modBCST>4</modBCST><vBCST>%s</vBCST><pICMSST>18.0000</pICMSST>"
              "<vICMSST>%s</vICMSST></ICMS10>")
        excecoes = {
            "sem excecao": (None, {}),
            "ST": (st % ("30.00", "1.80"), {"vBCST": "30.00", "vST": "1.80", "vNF": "49.80"}),
            "ST zerado": (st % ("0.00", "0.00"), {}),
            "ST retido": ("<ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>10.00</vBCSTRet><pST>18.0000</pST>"
                          "<vICMSSTRet>1.80</vICMSSTRet></ICMS60>", {"vBC": "20.00", "vICMS": "3.60"}),
            "CST 40": ("<ICMS40><orig>0</orig><CST>40</CST></ICMS40>", {"vBC": "20.00", "vICMS": "3.60"}),
            "CST 41": ("<ICMS40><orig>0</orig><CST>41</CST></ICMS40>", {"vBC": "20.00", "vICMS": "3.60"}),
            "CST 50": ("<ICMS40><orig>0</orig><CST>50</CST></ICMS40>", {"vBC": "20.00", "vICMS": "3.60"}),
        }
        for uf in regras_nfe.UF_CODIGO:
            for nome, (grupo, totais) in excecoes.items():
                itens = [item(1)] + ([item(2, grupo)] if grupo else [item(2)])
                vpag = totais.get("vNF", "48.00")
                dest = "<indIEDest>2</indIEDest>"
                with self.subTest(uf=uf, item=nome):
                    passa = uf not in sem_isento or nome in ("ST", "ST retido", "CST 40", "CST 41")
                    xml = nota(itens=itens, totais=totais, vPag=vpag, ie_dest=dest, UF_dest=uf,
                               cMun_dest=MUNICIPIO[uf])
                    self.assertEqual(codigo(xml), None if passa else 805)

    def test_isento_do_simples_pelo_csosn(self):
        for csosn, passa in (("102", False), ("103", True), ("300", True), ("400", True), ("900", False)):
            grupo = "<ICMSSN102><orig>0</orig><CSOSN>%s</CSOSN></ICMSSN102>" % csosn
            xml = nota(itens=[item(1, grupo), item(2, grupo)], totais={"vBC": "0.00", "vICMS": "0.00"}, CRT="1",
                       ie_dest="<indIEDest>2</indIEDest>", UF_dest="MG", cMun_dest=MUNICIPIO["MG"])
            with self.subTest(csosn=csosn):
                self.assertEqual(codigo(xml), None if passa else 805)

    def test_inscricao_do_destinatario(self):
        casos = [
            ("1", "110042490114", "SP", None),
            ("1", "110042490115", "SP", 210),
            ("1", "110042490114", "MG", 210),
            ("1", "0623079040081", "MG", None),
            ("1", "0623079040082", "MG", 210),
            ("1", "0960001239", "RS", None),
            ("1", "345837046660", "SP", None),
            ("1", "398259793930", "SP", 210),
            ("1", "P398259793930", "SP", 210),
            ("1", "ISENTO", "SP", 210),
            ("1", "00", "SP", 210),
            ("1", None, "SP", 232),
            ("9", "110042490114", "SP", None),
            ("9", "11004249011", "SP", 210),
        ]
        for ind, ie, uf, esperado in casos:
            dest = "<indIEDest>%s</indIEDest>" % ind + ("<IE>%s</IE>" % ie if ie else "")
            with self.subTest(ie=ie, uf=uf):
                self.assertEqual(codigo(nota(ie_dest=dest, UF_dest=uf, cMun_dest=MUNICIPIO[uf])), esperado)

    def test_inscricao_do_emitente_e_do_transportador(self):
        # Bahia's registrations have 8 or 9 digits, Mato Grosso's 9 or 11.
        casos = [
            ("12345663", "BA", None),
            ("012345663", "BA", None),
            ("12345664", "BA", True),
            ("1000054", "BA", True),  # Bahia numbers of 7 digits are none
            ("12", "BA", True),
            ("09990190", "BA", True),
            ("ISENTO", "BA", None),
            ("130000019", "MT", None),
            ("00130000019", "MT", None),
            ("13726317840", "MT", True),
            ("110042490114", "SP", None),
            ("110042490115", "SP", True),
        ]
        for ie, uf, recusada in casos:
            uf_xml = "<UF>%s</UF>" % uf if uf else ""
            with self.subTest(ie=ie, uf=uf):
                transp = "<transp><transporta><IE>%s</IE>%s</transporta></transp>" % (ie, uf_xml)
                self.assertEqual(codigo(nota(transp=transp)), 544 if recusada else None)
                if uf is not None:
                    emit = {"ie_emit": "<IE>%s</IE>" % ie, "UF_emit": uf, "cMunFG": MUNICIPIO[uf],
                            "cMun_emit": MUNICIPIO[uf]}
                    self.assertEqual(codigo(nota(**emit)), 209 if recusada else None)
        self.assertEqual(codigo(nota(transp="<transp><modFrete>9</modFrete></transp>")), None)

    def test_uf_do_transportador(self):
        # A carrier's IE, valid or not, exempt too, asks for the carrier's UF.
        for ie in ("110042490114", "110042490115", "ISENTO"):
            with self.subTest(ie=ie):
                transp = "<transp><transporta><xNome>T</xNome><IE>%s</IE></transporta></transp>" % ie
                self.assertEqual(regras_nfe.rejeicao(nota(transp=transp)),
                                 (559, "Rejeicao: UF do Transportador nao informada"))
        # Neither an IE nor a UF: nothing to match.
        self.assertEqual(codigo(nota(transp="<transp><transporta><xNome>T</xNome></transporta></transp>")), None)

    def test_textos(self):
        self.assertEqual(regras_nfe.rejeicao(nota(totais={"vFrete": "0.00", "vNF": "38.00"}))[1],
                         "Rejeicao: Total do Frete difere do somatorio dos itens")
        sp = {"UF_dest": "SP", "cMun_dest": MUNICIPIO["SP"]}
        self.assertEqual(regras_nfe.rejeicao(nota(ie_dest="<indIEDest>1</indIEDest><IE>110042490115</IE>", **sp)),
                         (210, "Rejeicao: IE do destinatario invalida"))
        self.assertEqual(regras_nfe.rejeicao(nota(ie_dest="<indIEDest>1</indIEDest>", **sp)),
                         (232, "Rejeicao: IE do destinatario nao informada"))


if __name__ == "__main__":
    unittest.main()
