#pragma once
// Helpers shared by the bank tests.
#include "Boleto.h"
#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

// The real files ship with the repository: tests read nothing from outside it.
inline QString DirFixtures() { return QStringLiteral(KIV_FIXTURES_DIR); }

inline QByteArray LerFixture(const char* nome) {
    QFile f(DirFixtures() + QStringLiteral("/bankfiles/") + QString::fromLatin1(nome));
    if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "fixture ausente: " << f.fileName().toStdString();
    return f.readAll();
}

inline kiv::Money M(const char* s) { return *kiv::Money::parse(QString::fromLatin1(s)); }

inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

// Name generator of the parameterized bank tests: each case carries an ASCII
// `nome` (letters, digits and '_'), which names the test; the case's PrintTo
// shows it with what the case checks.
struct NomeDoCaso {
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& info) const {
        return info.param.nome;
    }
};

// A slip every bank accepts once its bank-specific members are set.
inline void PreencherBasico(kiv::banco::TBoleto& b, const char* banco, int carteira, const char* nossoNumero,
                            QDate vencimento = QDate(2025, 2, 21)) {
    using namespace kiv::banco;
    b.Cedente.ContaBancaria.Banco = QString::fromLatin1(banco);
    b.Cedente.Nome = QStringLiteral("Imobiliária Exemplo Ltda");
    b.Cedente.InscricaoFederal = QStringLiteral("12.345.678/0001-95");
    b.Cedente.TipoInscricao = tiPessoaJuridica;
    b.Carteira = carteira;
    b.NossoNumero = QString::fromLatin1(nossoNumero);
    b.DataVencimento = vencimento;
    b.DataDocumento = QDate(2025, 2, 1);
    b.DataProcessamento = QDateTime(QDate(2025, 2, 1), QTime(10, 0));
    b.ValorDocumento = M("123.45");
    b.NumeroDocumento = QStringLiteral("4711");
    b.SeuNumero = QStringLiteral("15");
    b.Sacado.Nome = QStringLiteral("João da Silva");
    b.Sacado.TipoInscricao = tiPessoaFisica;
    b.Sacado.InscricaoFederal = QStringLiteral("123.456.789-09");
    b.Sacado.Endereco = {QStringLiteral("Rua das Acácias"), QStringLiteral("100"), QStringLiteral("ap 12"),    QStringLiteral("Centro"),
                         QStringLiteral("São Paulo"),       QStringLiteral("SP"),  QStringLiteral("01001-000")};
}
