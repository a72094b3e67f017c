#pragma once
// What the shell tests share: a settings file of their own, scripted dialogs, a fresh
// database, and the report variables emptied.

#include "AmbienteFramework.h"
#include "BancoTeste.h"
#include "Nutildb.h"
#include "Relatorios.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>

namespace kiv::teste {

class AmbienteShell : public ::testing::Test {
protected:
    explicit AmbienteShell(bool comDemonstracao = false) : banco(comDemonstracao) {}
    void SetUp() override {
        ambiente_.emplace();
        dialogos = ambiente_->dialogos;
        nDMDBXDataModel().variaveis.Limpar();
        Nutildb::FExternalVar().Limpar();
    }
    void TearDown() override {
        dialogos.reset();
        ambiente_.reset();
    }
    void sql(const QString& comando) { Nutildb::ExecuteCommand(banco.con(), comando); }

    BancoTeste banco;
    std::shared_ptr<TnDialogosRoteirizados> dialogos;

private:
    std::optional<AmbienteFramework> ambiente_;
};

}  // namespace kiv::teste
