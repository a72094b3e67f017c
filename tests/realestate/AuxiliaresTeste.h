#pragma once
// Small helpers of the receipt-domain tests: amounts and rates written as text.
#include "Erro.h"
#include "Money.h"

#include <QDate>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>

inline kiv::Money M(const char* s) {
    auto v = kiv::Money::parse(QString::fromUtf8(s));
    if (!v) throw std::runtime_error(std::string("valor de teste inválido: ") + s);
    return *v;
}

inline kiv::Decimal6 P(const char* s) {
    auto v = kiv::Decimal6::parse(QString::fromUtf8(s));
    if (!v) throw std::runtime_error(std::string("taxa de teste inválida: ") + s);
    return *v;
}

inline QDate D(int dia, int mes, int ano) { return QDate(ano, mes, dia); }

namespace kiv {
inline void PrintTo(const Money& m, std::ostream* os) { *os << m.toString(4).toStdString(); }
inline void PrintTo(const Decimal6& m, std::ostream* os) { *os << m.toString(6).toStdString(); }
}  // namespace kiv
QT_BEGIN_NAMESPACE
inline void PrintTo(const QDate& d, std::ostream* os) { *os << d.toString(QStringLiteral("dd/MM/yyyy")).toStdString(); }
QT_END_NAMESPACE

// Runs `f` and checks that it refuses with a message containing `trecho`.
template <class F>
void EsperarRecusa(F&& f, const char* trecho) {
    try {
        f();
        ADD_FAILURE() << "esperava recusa com \"" << trecho << "\"";
    } catch (const kiv::Erro& e) {
        EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(trecho)))
            << "mensagem: " << e.mensagem().toStdString() << "\nesperado trecho: " << trecho;
    }
}
