// nKiv: opens the office's database (a new one gets the schema and the demo office),
// signs the user in and hands control to the project runner with the system's title,
// its splash and its main menu.
#include "BancoDeDados.h"
#include "DialogosQt.h"
#include "Erro.h"
#include "FrmMenuCorvane.h"
#include "SchemaKiv.h"
#include "TnDM.h"
#include "nKivEntrar.h"
#include "nKivSMenu_U.h"
#include "nKivSSplash_U.h"

#include <QApplication>
#include <QMessageBox>

// The main-menu form, once the runner created it.
TnFrmMenuCorvane* nKivSMenuForm = nullptr;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("nKiv"));
    kiv::ui::InstalarDialogosQt();
    std::unique_ptr<kiv::db::TnDMConexao> con;
    try {
        const auto cfg = kiv::db::LerConfiguracaoConexao();
        auto aberto = kiv::db::AbrirBanco(cfg, kiv::schema::Migracoes(), true);
        if (aberto.criado) kiv::db::Migracoes::Executar(*aberto.conexao, kiv::schema::Demonstracao());
        con = std::move(aberto.conexao);
    } catch (const kiv::Erro& e) {
        QMessageBox::critical(nullptr, QStringLiteral("KIV - Vestar"), e.mensagem());
        return 1;
    }
    kiv::db::TnDMConexao::DefinirAtual(con.get());
    int r = 0;
    try {
        if (nKivEntrar::Entrar(*con))
            r = Nutilprojeto::ExecutarProjeto<TnKivSSplash, TnKivSMenu>(QStringLiteral("KIV - Vestar"), &nKivSMenuForm);
    } catch (const kiv::Erro& e) {
        QMessageBox::critical(nullptr, QStringLiteral("KIV - Vestar"), e.mensagem());
        r = 1;
    }
    TnRegistro::Atual().FecharTodos();
    kiv::db::TnDMConexao::DefinirAtual(nullptr);
    return r;
}
