#pragma once
// What the lease tests share: the demo office in a fresh database, scripted dialogs,
// a settings file of the test's own, and helpers that act as the user on a module.
#include "BancoTeste.h"
#include "Configuracao.h"
#include "Dialogos.h"
#include "Nutildb.h"
#include "TnDMClientDataSet.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kiv::teste {

class AmbienteLocacao : public ::testing::Test {
protected:
    AmbienteLocacao() : banco(true) {
        anterior_ = qgetenv("KIV_CONFIG");
        qputenv("KIV_CONFIG", pasta_.filePath(QStringLiteral("nKiv.ini")).toLocal8Bit());
        dialogos = std::make_shared<TnDialogosRoteirizados>();
        DefinirDialogos(dialogos);
        Nutilconfig::nConfig().DefinirModoTeste(true);
    }
    ~AmbienteLocacao() override {
        TnRegistro::Atual().FecharTodos();
        DefinirDialogos(nullptr);
        if (anterior_.isEmpty()) qunsetenv("KIV_CONFIG");
        else qputenv("KIV_CONFIG", anterior_);
    }

    // A module of the framework opened on the rows of a condition.
    template <class T>
    T* abrir(const QString& classe, const QString& condicao = {}) {
        auto* dm = Nutilform::CriarDM<T>(classe);
        EXPECT_NE(dm, nullptr) << classe.toStdString();
        if (!dm) throw std::runtime_error("módulo não criado");
        dm->CondicaoExtra = condicao;
        dm->Abrir();
        return dm;
    }
    QVariant valor(const QString& sql) {
        auto q = Nutildb::ExecutarSQL(banco.con(), sql);
        return q->IsEmpty() ? QVariant() : q->Fields(0).Value();
    }
    int inteiro(const QString& sql) { return valor(sql).toInt(); }
    void executar(const QString& sql) { Nutildb::ExecutarSQLDireto(banco.con(), sql); }
    // The text of what a call raised (empty when it did not raise).
    static QString erro(const std::function<void()>& f) {
        try {
            f();
        } catch (const kiv::Erro& e) {
            return e.mensagem();
        }
        return {};
    }

    QTemporaryDir pasta_;
    QByteArray anterior_;
    BancoTeste banco;
    std::shared_ptr<TnDialogosRoteirizados> dialogos;
};

}  // namespace kiv::teste
