#pragma once
// What the shell tests share: a settings file of their own, scripted dialogs, a fresh
// database, and the report variables emptied.

#include "BancoTeste.h"
#include "Configuracao.h"
#include "Dialogos.h"
#include "Nutildb.h"
#include "Relatorios.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Readable texts in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}'; }

namespace kiv::teste {

class AmbienteShell : public ::testing::Test {
protected:
    explicit AmbienteShell(bool comDemonstracao = false) : banco(comDemonstracao) {}
    void SetUp() override {
        anterior_ = qgetenv("KIV_CONFIG");
        qputenv("KIV_CONFIG", pasta_.filePath(QStringLiteral("nKiv.ini")).toLocal8Bit());
        dialogos = std::make_shared<TnDialogosRoteirizados>();
        DefinirDialogos(dialogos);
        Nutilconfig::nConfig().DefinirModoTeste(true);
        nDMDBXDataModel().variaveis.Limpar();
        Nutildb::FExternalVar().Limpar();
    }
    void TearDown() override {
        DefinirDialogos(nullptr);
        if (anterior_.isEmpty()) qunsetenv("KIV_CONFIG");
        else qputenv("KIV_CONFIG", anterior_);
    }
    void sql(const QString& comando) { Nutildb::ExecuteCommand(banco.con(), comando); }

    BancoTeste banco;
    std::shared_ptr<TnDialogosRoteirizados> dialogos;

private:
    QTemporaryDir pasta_;
    QByteArray anterior_;
};

}  // namespace kiv::teste
