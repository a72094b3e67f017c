#pragma once
// The descriptions the slip grids show: a property's (type, street, number, complements,
// district, city, state, development) and a slip configuration's (bank, agency, account,
// wallet, beneficiary code). Each missing part is an empty text. Both read the columns by
// the names the grid queries give them (ListaColunasDescricoes).
#include "Nutildb.h"

namespace kiv::boletos {

// The select-list part the grid queries add, over the aliases IMO (property), V (its
// VENDERECO), TPI, EMP, CFG, PCB, AG and BAN.
QString ColunasDescricoes();
QString DescricaoImovel(const kiv::db::TnSQLQuery& q);
// `rotuloCedente`: the label before the beneficiary code (the issuing grid writes
// "Cód. Cedente", the deletion grid "Cod. Cedente").
QString DescricaoConfiguracao(const kiv::db::TnSQLQuery& q, const QString& rotuloCedente);
// The joins that bring those columns, after the property IMO and the configuration CFG.
QString JuncoesDescricoes();

}  // namespace kiv::boletos
