#pragma once
// What the settlement-screen tests share: the small office of the receipt tests in a
// fresh database (property 77, tenant 500, owner 10, March 2026: 1500.00 / 1400.00 /
// 1650.00 / owner 1360.00), scripted dialogs and windows, and helpers that act as the
// user on a screen.
#include "AmbienteFramework.h"
#include "EscritorioTeste.h"

#include "GerarRecibo.h"
#include "PortaJanelas.h"
#include "Relatorios.h"
#include "TnDMPowerParam.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace kiv::teste {

class AmbienteBaixas : public ::testing::Test {
protected:
    AmbienteBaixas() : dialogos(ambiente_.dialogos) {
        ::teste::MontarEscritorio(banco.con());
        nDMDBXDataModel().SetExternalVar(QStringLiteral("pCodigoEscrit"), QStringLiteral("1"));
        janelas = std::make_shared<TnJanelasSemTela>();
        DefinirJanelas(janelas);
        relatorios = std::make_shared<TnRelatoriosGravados>();
        DefinirRelatorios(relatorios);
    }
    ~AmbienteBaixas() override {
        TnRegistro::Atual().FecharTodos();
        DefinirJanelas(nullptr);
        DefinirRelatorios(nullptr);
        nDMDBXDataModel().variaveis.Limpar();
    }
    kiv::db::TnDMConexao& con() { return banco.con(); }

    // Generates and saves the receipt of a competence; answers its code.
    int gerar(QDate competencia) {
        TnKivDPGerarRecibo g(false, con());
        g.CodigoEscrit = 1;
        g.Competencia = competencia;
        g.GerarRecibo();
        EXPECT_EQ(g.Recibos().size(), 1u);
        g.GravarRecibo({g.Recibos()[0].get()});
        return g.Recibos()[0]->codigoRecibo;
    }
    void inicioIntegracao(const char* data) {
        ::teste::Sql(con(), QStringLiteral("INSERT INTO YSTCFGFINANCEIRO (CODIGOESCRIT, DATAINICIOUTILYST) VALUES (1, '%1')").arg(data));
    }
    QString valor(const QString& sql) { return ::teste::Valor(con(), sql); }
    QStringList linhas(const QString& sql) { return ::teste::Linhas(con(), sql); }
    // A process screen as the user opens it: created by class name, its form configured.
    template <class T>
    T* abrir(const QString& classe) {
        auto* dm = dynamic_cast<T*>(Nutilform::CriarDM(classe));
        EXPECT_NE(dm, nullptr) << classe.toStdString();
        if (!dm) throw std::runtime_error("módulo não criado");
        dm->FormularioProcesso();
        return dm;
    }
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
    std::shared_ptr<TnJanelasSemTela> janelas;
    std::shared_ptr<TnRelatoriosGravados> relatorios;
};

}  // namespace kiv::teste
