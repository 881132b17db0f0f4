#pragma once
// What the tax-group tests share: every amount of an ICMS object set at once.

#include "pcnNFeItens.h"

inline void PreencherMontantesIcms(TICMS& i, Currency v) {
  for (Currency* c :
       {&i.pRedBC,    &i.vBC,       &i.pICMS,       &i.vICMS,       &i.vBCFCP,          &i.pFCP,       &i.vFCP,
        &i.pMVAST,    &i.pRedBCST,  &i.vBCST,       &i.pICMSST,     &i.vICMSST,         &i.vBCFCPST,   &i.pFCPST,
        &i.vFCPST,    &i.pBCOp,     &i.vBCSTRet,    &i.pST,         &i.vICMSSubstituto, &i.vICMSSTRet, &i.vBCFCPSTRet,
        &i.pFCPSTRet, &i.vFCPSTRet, &i.vBCSTDest,   &i.vICMSSTDest, &i.vICMSDeson,      &i.vICMSOp,    &i.pDif,
        &i.vICMSDif,  &i.pCredSN,   &i.vCredICMSSN, &i.pRedBCEfet,  &i.vBCEfet,         &i.pICMSEfet,  &i.vICMSEfet})
    *c = v;
}
