#include "Formula.h"

#include "Arredondamento.h"

#include <stdexcept>
#include <vector>

namespace kiv::formula {

enum class TipoNo { Numero, Nome, Neg, Soma, Sub, Mul, Div, Igual, Diferente, Menor, Maior, MenorIgual, MaiorIgual, Funcao };

struct No {
    TipoNo tipo;
    int posicao = 0;
    Valor numero;
    QString nome;  // variable or function (upper case)
    std::vector<std::unique_ptr<No>> filhos;
};

namespace {

struct Funcao {
    const char* nome;
    int minimo;
    int maximo;  // -1: any number
};
constexpr Funcao kFuncoes[] = {{"ARRED", 2, 2}, {"TRUNC", 2, 2}, {"MIN", 1, -1}, {"MAX", 1, -1}, {"ABS", 1, 1}, {"SE", 3, 3}};

const Funcao* procurarFuncao(const QString& nome) {
    for (const auto& f : kFuncoes)
        if (nome == QLatin1String(f.nome)) return &f;
    return nullptr;
}

class Leitor {
public:
    Leitor(const QString& t, const std::set<QString>& permitidos, std::set<QString>& usados)
        : t_(t), permitidos_(permitidos), usados_(usados) {}

    std::unique_ptr<No> formula() {
        espacos();
        if (p_ >= t_.size()) throw ErroFormula(QStringLiteral("A fórmula está vazia."), 1);
        auto n = comparacao();
        espacos();
        if (p_ < t_.size())
            throw ErroFormula(QStringLiteral("Texto inesperado \"%1\" na posição %2 da fórmula.").arg(t_.mid(p_, 10)).arg(p_ + 1),
                              int(p_) + 1);
        return n;
    }

private:
    void espacos() {
        while (p_ < t_.size() && t_[p_].isSpace()) ++p_;
    }
    bool aceitar(QStringView s) {
        espacos();
        if (QStringView(t_).mid(p_).startsWith(s)) {
            p_ += s.size();
            return true;
        }
        return false;
    }
    std::unique_ptr<No> novo(TipoNo tipo, int pos, std::unique_ptr<No> a, std::unique_ptr<No> b) {
        auto n = std::make_unique<No>();
        n->tipo = tipo;
        n->posicao = pos;
        n->filhos.push_back(std::move(a));
        if (b) n->filhos.push_back(std::move(b));
        return n;
    }
    std::unique_ptr<No> comparacao() {
        auto a = soma();
        espacos();
        const int pos = int(p_) + 1;
        TipoNo tipo;
        if (aceitar(u"<>"))
            tipo = TipoNo::Diferente;
        else if (aceitar(u"<="))
            tipo = TipoNo::MenorIgual;
        else if (aceitar(u">="))
            tipo = TipoNo::MaiorIgual;
        else if (aceitar(u"<"))
            tipo = TipoNo::Menor;
        else if (aceitar(u">"))
            tipo = TipoNo::Maior;
        else if (aceitar(u"="))
            tipo = TipoNo::Igual;
        else
            return a;
        return novo(tipo, pos, std::move(a), soma());
    }
    std::unique_ptr<No> soma() {
        auto a = produto();
        for (;;) {
            espacos();
            const int pos = int(p_) + 1;
            if (aceitar(u"+"))
                a = novo(TipoNo::Soma, pos, std::move(a), produto());
            else if (aceitar(u"-"))
                a = novo(TipoNo::Sub, pos, std::move(a), produto());
            else
                return a;
        }
    }
    std::unique_ptr<No> produto() {
        auto a = unario();
        for (;;) {
            espacos();
            const int pos = int(p_) + 1;
            if (aceitar(u"*"))
                a = novo(TipoNo::Mul, pos, std::move(a), unario());
            else if (aceitar(u"/"))
                a = novo(TipoNo::Div, pos, std::move(a), unario());
            else
                return a;
        }
    }
    std::unique_ptr<No> unario() {
        espacos();
        const int pos = int(p_) + 1;
        if (aceitar(u"-")) return novo(TipoNo::Neg, pos, unario(), nullptr);
        if (aceitar(u"+")) return unario();
        return primario();
    }
    std::unique_ptr<No> primario() {
        espacos();
        const int pos = int(p_) + 1;
        if (p_ >= t_.size())
            throw ErroFormula(QStringLiteral("A fórmula termina antes do fim: falta um número, um nome ou \"(\" na posição %1.").arg(pos),
                              pos);
        const QChar c = t_[p_];
        if (c.isDigit()) return numero();
        if (c.isLetter() || c == u'_') {
            const qsizetype ini = p_;
            while (p_ < t_.size() && (t_[p_].isLetterOrNumber() || t_[p_] == u'_')) ++p_;
            const QString nome = t_.mid(ini, p_ - ini).toUpper();
            espacos();
            if (p_ < t_.size() && t_[p_] == u'(') {
                ++p_;
                const Funcao* f = procurarFuncao(nome);
                if (!f) throw ErroFormula(QStringLiteral("Função desconhecida \"%1\" na posição %2 da fórmula.").arg(nome).arg(pos), pos);
                auto n = std::make_unique<No>();
                n->tipo = TipoNo::Funcao;
                n->posicao = pos;
                n->nome = nome;
                if (!aceitar(u")")) {
                    do n->filhos.push_back(comparacao());
                    while (aceitar(u";"));
                    if (!aceitar(u")"))
                        throw ErroFormula(
                            QStringLiteral("Falta \")\" na posição %1 da fórmula para fechar a função %2.").arg(p_ + 1).arg(nome),
                            int(p_) + 1);
                }
                const int qtd = int(n->filhos.size());
                if (qtd < f->minimo || (f->maximo >= 0 && qtd > f->maximo)) {
                    const QString esperado = f->maximo < 0 ? QStringLiteral("ao menos %1").arg(f->minimo) : QString::number(f->minimo);
                    throw ErroFormula(QStringLiteral("A função %1 na posição %2 espera %3 argumento(s) separados por \";\" e recebeu %4.")
                                          .arg(nome)
                                          .arg(pos)
                                          .arg(esperado)
                                          .arg(qtd),
                                      pos);
                }
                return n;
            }
            if (procurarFuncao(nome))
                throw ErroFormula(QStringLiteral("A função %1 na posição %2 precisa de argumentos entre parênteses.").arg(nome).arg(pos),
                                  pos);
            if (!permitidos_.empty() && !permitidos_.count(nome))
                throw ErroFormula(QStringLiteral("Nome desconhecido \"%1\" na posição %2 da fórmula.").arg(nome).arg(pos), pos);
            usados_.insert(nome);
            auto n = std::make_unique<No>();
            n->tipo = TipoNo::Nome;
            n->posicao = pos;
            n->nome = nome;
            return n;
        }
        if (c == u'(') {
            ++p_;
            auto n = comparacao();
            if (!aceitar(u")"))
                throw ErroFormula(QStringLiteral("Falta \")\" na posição %1 da fórmula para fechar o parêntese aberto na posição %2.")
                                      .arg(p_ + 1)
                                      .arg(pos),
                                  int(p_) + 1);
            return n;
        }
        throw ErroFormula(QStringLiteral("Caractere inesperado \"%1\" na posição %2 da fórmula.").arg(c).arg(pos), pos);
    }
    std::unique_ptr<No> numero() {
        const int pos = int(p_) + 1;
        const qsizetype ini = p_;
        while (p_ < t_.size() && t_[p_].isDigit()) ++p_;
        if (p_ < t_.size() && (t_[p_] == u',' || t_[p_] == u'.')) {
            ++p_;
            if (p_ >= t_.size() || !t_[p_].isDigit())
                throw ErroFormula(QStringLiteral("Número incompleto na posição %1 da fórmula.").arg(pos), pos);
            while (p_ < t_.size() && t_[p_].isDigit()) ++p_;
        }
        QString txt = t_.mid(ini, p_ - ini);
        txt.replace(u',', u'.');
        const qsizetype ponto = txt.indexOf(u'.');
        if (ponto >= 0 && txt.size() - ponto - 1 > Valor::escala)
            throw ErroFormula(
                QStringLiteral("O número na posição %1 da fórmula tem mais de %2 casas decimais.").arg(pos).arg(Valor::escala), pos);
        auto v = Valor::parse(txt);
        if (!v) throw ErroFormula(QStringLiteral("Número grande demais na posição %1 da fórmula.").arg(pos), pos);
        auto n = std::make_unique<No>();
        n->tipo = TipoNo::Numero;
        n->posicao = pos;
        n->numero = *v;
        return n;
    }

    const QString& t_;
    qsizetype p_ = 0;
    const std::set<QString>& permitidos_;
    std::set<QString>& usados_;
};

Valor um() { return Valor::fromInt(1); }

int casas(const Valor& v, int pos) {
    if (v.raw() % Valor::fator() != 0 || v.isNegative() || v > Valor::fromInt(Valor::escala))
        throw ErroFormula(
            QStringLiteral("O número de casas na posição %1 da fórmula deve ser um inteiro de 0 a %2.").arg(pos).arg(Valor::escala), pos);
    return int(v.raw() / Valor::fator());
}

Valor avaliar(const No& n, const std::map<QString, Valor>& valores) {
    auto f = [&](int i) { return avaliar(*n.filhos[size_t(i)], valores); };
    try {
        switch (n.tipo) {
        case TipoNo::Numero: return n.numero;
        case TipoNo::Nome: {
            auto it = valores.find(n.nome);
            if (it == valores.end())
                throw ErroFormula(QStringLiteral("O valor de \"%1\" (posição %2 da fórmula) não foi informado.").arg(n.nome).arg(n.posicao),
                                  n.posicao);
            return it->second;
        }
        case TipoNo::Neg: return -f(0);
        case TipoNo::Soma: return f(0) + f(1);
        case TipoNo::Sub: return f(0) - f(1);
        case TipoNo::Mul: return f(0).mul(f(1));
        case TipoNo::Div: {
            const Valor a = f(0), b = f(1);
            if (b.isZero()) throw ErroFormula(QStringLiteral("Divisão por zero na posição %1 da fórmula.").arg(n.posicao), n.posicao);
            return a.div(b);
        }
        case TipoNo::Igual: return f(0) == f(1) ? um() : Valor();
        case TipoNo::Diferente: return f(0) != f(1) ? um() : Valor();
        case TipoNo::Menor: return f(0) < f(1) ? um() : Valor();
        case TipoNo::Maior: return f(0) > f(1) ? um() : Valor();
        case TipoNo::MenorIgual: return f(0) <= f(1) ? um() : Valor();
        case TipoNo::MaiorIgual: return f(0) >= f(1) ? um() : Valor();
        case TipoNo::Funcao: {
            if (n.nome == u"SE") return f(0).isZero() ? f(2) : f(1);  // only the branch taken is evaluated
            if (n.nome == u"ARRED") return Nutil::RoundValor(f(0), casas(f(1), n.posicao));
            if (n.nome == u"TRUNC") return Nutil::TruncateValor(f(0), casas(f(1), n.posicao));
            if (n.nome == u"ABS") return f(0).abs();
            Valor r = f(0);
            for (int i = 1; i < int(n.filhos.size()); ++i) {
                const Valor v = f(i);
                if (n.nome == u"MIN" ? v < r : v > r) r = v;
            }
            return r;
        }
        }
    } catch (const std::overflow_error&) {
        throw ErroFormula(QStringLiteral("Valor grande demais no cálculo da posição %1 da fórmula.").arg(n.posicao), n.posicao);
    }
    return {};
}

}  // namespace

Formula::Formula() = default;
Formula::Formula(Formula&&) noexcept = default;
Formula& Formula::operator=(Formula&&) noexcept = default;
Formula::~Formula() = default;

Formula Formula::Analisar(const QString& texto, const std::set<QString>& nomes) {
    std::set<QString> permitidos;
    for (const QString& n : nomes) permitidos.insert(n.toUpper());
    Formula f;
    f.texto_ = texto;
    Leitor l(f.texto_, permitidos, f.nomes_);
    f.raiz_ = l.formula();
    return f;
}

Valor Formula::Avaliar(const std::map<QString, Valor>& valores) const {
    std::map<QString, Valor> v;
    for (const auto& [k, x] : valores) v[k.toUpper()] = x;
    return avaliar(*raiz_, v);
}

}  // namespace kiv::formula
