#!/usr/bin/env python3
"""The fake tax authority's layout rules: a sound note passes, and each
broken rule gives its own code."""

import os
import sys
import unittest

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
          "cMun_dest": "3550308", "UF_dest": "SP", "tPag": "01", "vPag": "48.00", "finNFe": "1"}


def nota(itens=None, totais=None, **campos):
    c = dict(CAMPOS, **campos)
    t = dict(TOTAIS, **(totais or {}))
    det = "".join(itens) if itens is not None else item(1) + item(2)
    return ('<enviNFe xmlns="http://www.portalfiscal.inf.br/nfe"><NFe><infNFe Id="NFe1" versao="4.00">'
            "<ide><cMunFG>%(cMunFG)s</cMunFG><tpAmb>%(tpAmb)s</tpAmb><finNFe>%(finNFe)s</finNFe></ide>"
            "<emit><CNPJ>%(CNPJ_emit)s</CNPJ><enderEmit><cMun>%(cMun_emit)s</cMun><UF>%(UF_emit)s</UF>"
            "</enderEmit><CRT>%(CRT)s</CRT></emit>"
            "<dest>%(dest_doc)s<xNome>%(xNome)s</xNome><enderDest><cMun>%(cMun_dest)s</cMun><UF>%(UF_dest)s</UF>"
            "</enderDest></dest>" % c
            + det + "<total><ICMSTot>" + "".join("<%s>%s</%s>" % (k, v, k) for k, v in t.items())
            + "</ICMSTot></total><pag><detPag><tPag>%(tPag)s</tPag><vPag>%(vPag)s</vPag></detPag></pag>"
            "</infNFe></NFe></enviNFe>" % c)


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

    def test_textos(self):
        self.assertEqual(regras_nfe.rejeicao(nota(totais={"vFrete": "0.00", "vNF": "38.00"}))[1],
                         "Rejeicao: Total do Frete difere do somatorio dos itens")


if __name__ == "__main__":
    unittest.main()
