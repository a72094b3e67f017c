#pragma once
// What the lease tests share: the demo office in a fresh database, scripted dialogs,
// a settings file of the test's own, and helpers that act as the user on a module.
#include "AmbienteFramework.h"
#include "BancoTeste.h"
#include "Nutildb.h"
#include "TnDMClientDataSet.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace kiv::teste {

class AmbienteLocacao : public ::testing::Test {
protected:
    AmbienteLocacao() : banco(true), dialogos(ambiente_.dialogos) {}
    ~AmbienteLocacao() override { TnRegistro::Atual().FecharTodos(); }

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

    AmbienteFramework ambiente_;
    BancoTeste banco;
    std::shared_ptr<TnDialogosRoteirizados> dialogos;
};

}  // namespace kiv::teste
