#pragma once
// The company a process screen works on is the one chosen in "Seleção". The screens keep it
// in a hidden item that follows that choice at every run: a company chosen (or changed) while
// the screen is open counts from the next "Executar", and a run before any choice stops with
// a message instead of an empty grid. A save works on the company of the rows it loaded.
#include "Parametros.h"
#include "Relatorios.h"

inline const QString kEmpresaNaoSelecionada =
    QStringLiteral("Empresa não selecionada: escolha a empresa em \"Seleção\" antes de executar.");

// The item, as the screens declare it; `d` may set what differs (position, visibility).
inline TnItemDecl ParametroEmpresaSelecionada(TnItemDecl d = {}) {
    d.alias = QStringLiteral("pCodigoEscrit");
    if (d.caption.isEmpty()) d.caption = QStringLiteral("Empresa");
    if (d.dicionario.isEmpty()) d.dicionario = QStringLiteral("CodigoEscrit");
    d.tipo = TnTipoCampo::Inteiro;
    d.obrigatorio = true;
    if (d.padrao.isEmpty()) d.padrao = nDMDBXDataModel().ExternalVar(QStringLiteral("pCodigoEscrit")).trimmed();
    d.variavel = QStringLiteral("pCodigoEscrit");
    d.faltaVariavel = kEmpresaNaoSelecionada;
    return d;
}
