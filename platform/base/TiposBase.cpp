#include "TiposBase.h"

#include "Erro.h"

int ArmazenadoTipoCobranca(TTipoCobranca t) { return t == TTipoCobranca::Carteira ? 1 : 2; }

TTipoCobranca TipoCobrancaDeArmazenado(int armazenado) {
    switch (armazenado) {
    case 1: return TTipoCobranca::Carteira;
    case 2: return TTipoCobranca::BoletoBancario;
    }
    throw kiv::Erro(QStringLiteral("Tipo de cobrança desconhecido: %1.").arg(armazenado));
}

QString TextoTipoCobranca(TTipoCobranca t) {
    return t == TTipoCobranca::Carteira ? QStringLiteral("Carteira") : QStringLiteral("Boleto Bancário");
}

QString ArmazenadoTipoNegociacao(TTipoNegociacao t) { return QString::number(int(t)); }
