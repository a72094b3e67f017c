#pragma once
// Itaú CNAB 400 returns for tests, built from the records of the real file
// tests/data/bankfiles/CNAB400ITAU.RET: its header and trailer, and detail records made from
// its first title line with the our-number, occurrence, dates and amounts of each item.
#include "Money.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace kiv::teste {

using kiv::Money;

inline QString fixture(const char* nome) { return QStringLiteral(KIV_FIXTURES_DIR "/bankfiles/") + QString::fromLatin1(nome); }


struct ItemItau {
    QString nosso;
    QString ocorrencia = QStringLiteral("06");
    QDate ocorrenciaEm, credito, vencimento;
    Money face, tarifa, pago;  // pago: what the payer paid (the file holds it less the fee)
    QString controle;
};

inline QString centavos(Money v, int largura) { return QString::number(v.toCents()).rightJustified(largura, QLatin1Char('0')); }
inline void por(QString& l, int ini, const QString& valor) { l.replace(ini - 1, valor.size(), valor); }

// Header and trailer of CNAB400ITAU.RET (agency 0730, account 03511-0, or the account
// given), the detail records made from its first title line.
inline QByteArray retornoItau(const std::vector<ItemItau>& itens, const QString& agenciaConta = {}) {
    QFile f(fixture("CNAB400ITAU.RET"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList reais = QString::fromLatin1(f.readAll()).split(QStringLiteral("\n"), Qt::SkipEmptyParts);
    for (auto& l : reais) l = l.trimmed().leftJustified(400, QLatin1Char(' '));
    QStringList saida{reais.first()};
    if (!agenciaConta.isEmpty()) por(saida.first(), 27, agenciaConta.leftJustified(20, QLatin1Char(' ')));
    Money total;
    for (const auto& i : itens) {
        QString l = reais[1];
        por(l, 38, i.controle.leftJustified(25, QLatin1Char(' ')));
        por(l, 63, i.nosso.rightJustified(8, QLatin1Char('0')));
        por(l, 86, i.nosso.rightJustified(8, QLatin1Char('0')));
        por(l, 109, i.ocorrencia);
        por(l, 111, i.ocorrenciaEm.toString("ddMMyy"));
        por(l, 127, i.nosso.rightJustified(8, QLatin1Char('0')));
        por(l, 147, i.vencimento.toString("ddMMyy"));
        por(l, 153, centavos(i.face, 13));
        por(l, 176, centavos(i.tarifa, 13));
        por(l, 254, centavos(i.pago.isZero() ? i.tarifa : i.pago - i.tarifa, 13));
        por(l, 296, i.credito.isValid() ? i.credito.toString("ddMMyy") : QStringLiteral("000000"));
        por(l, 395, QString::number(saida.size() + 1).rightJustified(6, QLatin1Char('0')));
        saida << l;
        total += i.face;
    }
    QString t = reais.last();
    por(t, 213, QString::number(itens.size()).rightJustified(8, QLatin1Char('0')));
    por(t, 221, centavos(total, 14));
    por(t, 395, QString::number(saida.size() + 1).rightJustified(6, QLatin1Char('0')));
    saida << t;
    return (saida.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

}  // namespace kiv::teste
