#include "TnDMConexao.h"

namespace kiv::db {

namespace {
TnDMConexao* g_atual = nullptr;

const QString kDesfeita = QStringLiteral("A transação em andamento foi desfeita por um erro anterior; nada desta operação foi gravado.");
}  // namespace

TnDMConexao::TnDMConexao(std::unique_ptr<Anexo> anexo) : anexo_(std::move(anexo)) {}

TnDMConexao::~TnDMConexao() {
    descartarComandos();
    transacao_.reset();
    if (g_atual == this) g_atual = nullptr;
}

std::unique_ptr<TnDMConexao> TnDMConexao::Conectar(const ConfiguracaoConexao& cfg) {
    return std::make_unique<TnDMConexao>(Anexo::conectar(cfg));
}

TnDMConexao& TnDMConexao::Atual() {
    if (!g_atual) throw ErroBanco(QStringLiteral("Não há conexão com o banco de dados."));
    return *g_atual;
}

bool TnDMConexao::TemAtual() { return g_atual != nullptr; }
void TnDMConexao::DefinirAtual(TnDMConexao* conexao) { g_atual = conexao; }

void TnDMConexao::StartTransaction(int, bool, bool) {
    if (nivel_ == 0) {
        transacao_ = std::make_unique<Transacao>(*anexo_);
        desfeita_ = false;
    } else if (desfeita_) {
        throw ErroBanco(kDesfeita);
    } else if (SomenteLeitura()) {
        // the nest could write nothing: refused before the first write, not at its statement
        throw ErroBanco(QStringLiteral("Não é possível gravar dentro de uma transação somente de leitura."));
    }
    ++nivel_;
}

void TnDMConexao::StartTransactionLeitura() {
    if (nivel_ == 0) {
        transacao_ = std::make_unique<Transacao>(*anexo_, Isolamento::LeituraConfirmada, true);
        desfeita_ = false;
    } else if (desfeita_) {
        throw ErroBanco(kDesfeita);
    }
    ++nivel_;
}

void TnDMConexao::Commit(int) {
    if (nivel_ == 0) throw ErroBanco(QStringLiteral("Não há transação aberta para confirmar."));
    --nivel_;
    if (desfeita_) {
        if (nivel_ == 0) desfeita_ = false;
        throw ErroBanco(kDesfeita);
    }
    if (nivel_ == 0) {
        descartarComandos();
        try {
            transacao_->commit();
        } catch (...) {
            transacao_.reset();  // the engine keeps nothing of it
            throw;
        }
        transacao_.reset();
    }
}

void TnDMConexao::AbortarTransacao() {
    if (nivel_ == 0 || desfeita_) return;
    desfeita_ = true;
    descartarComandos();
    if (transacao_) {
        try {
            transacao_->rollback();
        } catch (...) {
        }
    }
}

void TnDMConexao::RollBack(int) {
    if (nivel_ == 0) return;  // nothing open: a rollback in a cleanup path is harmless
    --nivel_;
    if (!desfeita_) {
        desfeita_ = true;
        descartarComandos();
        if (transacao_) {
            try {
                transacao_->rollback();
            } catch (...) {
            }
        }
    }
    if (nivel_ == 0) {
        transacao_.reset();
        desfeita_ = false;
    }
}

void TnDMConexao::DesligarReutilizacao() {
    if (reutilizar_ > 0 && --reutilizar_ == 0) descartarComandos();
}

Comando* TnDMConexao::ComandoPreparado(Transacao& tr, const QString& sql) {
    // A bound on the statements kept: texts made per call (lists of codes) are not worth keeping.
    constexpr qsizetype kMaximo = 256;
    if (!reutilizando() || &tr != transacao_.get()) return nullptr;
    if (auto it = comandos_.constFind(sql); it != comandos_.constEnd()) return it->get();
    if (comandos_.size() >= kMaximo) return nullptr;
    auto c = std::make_shared<Comando>(tr, sql);
    Comando* r = c.get();
    comandos_.insert(sql, std::move(c));
    return r;
}

const QVariant* TnDMConexao::Lembrado(const QString& chave) const {
    if (!reutilizando()) return nullptr;
    const auto it = lembrados_.constFind(chave);
    return it == lembrados_.constEnd() ? nullptr : &*it;
}

void TnDMConexao::Lembrar(const QString& chave, const QVariant& valor) {
    if (reutilizando()) lembrados_.insert(chave, valor);
}

void TnDMConexao::DefinirUsuario(int codigo, const QString& nome) {
    codigoUsuario_ = codigo;
    nomeUsuario_ = nome;
}

QDateTime TnDMConexao::DataHoraAtual() {
    QDateTime agora;
    Executar([&](Transacao& tr) {
        Comando c(tr, QStringLiteral("SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE"));
        c.executar();
        if (c.proximo()) agora = c.valor(0).toDateTime();
    });
    return agora;
}

void TnDMConexao::Executar(const std::function<void(Transacao&)>& trabalho) {
    if (nivel_ > 0) {
        if (desfeita_) throw ErroBanco(kDesfeita);
        trabalho(*transacao_);
        return;
    }
    Transacao propria(*anexo_);
    trabalho(propria);
    propria.commit();
}

}  // namespace kiv::db
