#include "nKivEntrar.h"

#include "Direitos.h"
#include "Erro.h"
#include "FbCliente.h"
#include "Nutildb.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace nKivEntrar {

QString ConferirNovaSenha(const QString& senha, const QString& confirmacao) {
    if (const QString motivo = Ndireitos::ConferirSenhaNova(senha); !motivo.isEmpty()) return motivo;
    if (senha != confirmacao) return QStringLiteral("As senhas informadas não conferem.");
    return {};
}

namespace {

struct Caixas {
    QLineEdit* a;
    QLineEdit* b;
};

bool perguntar(QWidget* pai, const QString& titulo, const QString& texto, const QString& rotuloA, const QString& rotuloB, bool aSenha,
               QString& valorA, QString& valorB) {
    QDialog d(pai);
    d.setWindowTitle(titulo);
    auto* f = new QFormLayout(&d);
    if (!texto.isEmpty()) {
        auto* l = new QLabel(texto, &d);
        l->setWordWrap(true);
        f->addRow(l);
    }
    auto* a = new QLineEdit(valorA, &d);
    auto* b = new QLineEdit(&d);
    if (aSenha) a->setEchoMode(QLineEdit::Password);
    b->setEchoMode(QLineEdit::Password);
    f->addRow(rotuloA, a);
    f->addRow(rotuloB, b);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    botoes->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Ok"));
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    QObject::connect(botoes, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    f->addRow(botoes);
    (valorA.isEmpty() ? a : b)->setFocus();
    if (d.exec() != QDialog::Accepted) return false;
    valorA = a->text();
    valorB = b->text();
    return true;
}

}  // namespace

bool Entrar(kiv::db::TnDMConexao& con, QWidget* pai) {
    const QString titulo = QStringLiteral("KIV - Vestar");
    // Only a database that really has no administrator asks for the first password; a read
    // error or a refused set-up password reaches the caller as the error it is.
    try {
        const Ndireitos::TnGarantiaAdministrador g = Ndireitos::GarantirAdministrador(con);
        if (!g.aviso.isEmpty()) QMessageBox::warning(pai, titulo, g.aviso);
    } catch (const Ndireitos::ESemSenhaInicial&) {
        return PrimeiroAcesso(con, pai);
    }
    QString usuario = QStringLiteral("ADMINISTRADOR");
    for (;;) {
        QString senha;
        if (!perguntar(pai, titulo, QString(), QStringLiteral("Usuário:"), QStringLiteral("Senha:"), false, usuario, senha)) return false;
        try {
            Ndireitos::Entrar(con, usuario, senha);
            return true;
        } catch (const kiv::db::ErroBanco&) {
            throw;  // the database failed, not the password
        } catch (const kiv::Erro& e) {
            QMessageBox::warning(pai, titulo, e.mensagem());
        }
    }
}

bool PrimeiroAcesso(kiv::db::TnDMConexao& con, QWidget* pai) {
    const QString titulo = QStringLiteral("KIV - Vestar");
    for (;;) {
        QString senha, confirmacao;
        if (!perguntar(pai, titulo, QStringLiteral("Primeiro acesso: defina a senha do administrador (usuário ADMINISTRADOR)."),
                       QStringLiteral("Nova senha:"), QStringLiteral("Confirme a senha:"), true, senha, confirmacao))
            return false;
        const QString motivo = ConferirNovaSenha(senha, confirmacao);
        if (!motivo.isEmpty()) {
            QMessageBox::warning(pai, titulo, motivo);
            continue;
        }
        auto q = Nutildb::ExecutarSQL(con, QStringLiteral("SELECT NOMEUSUARIO FROM USUARIO WHERE CODIGOUSUARIO = 1"));
        const QString nome = q->IsEmpty() ? QStringLiteral("ADMINISTRADOR") : q->Fields(0).AsString();
        Ndireitos::CriarUsuario(con, 1, nome, senha, true);
        // the password was just typed twice: the administrator is signed in with it
        Ndireitos::Entrar(con, nome, senha);
        return true;
    }
}

}  // namespace nKivEntrar
