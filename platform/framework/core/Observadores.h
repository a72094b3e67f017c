#pragma once
// Several observers of one source (a dataset's data, a progress), each bound through a
// TnLigacao that unbinds it when destroyed. Unbinding is safe in either order: a display
// that goes first is no longer called; a source that goes first leaves the bindings
// unbound, and unbinding them later touches nothing that was freed.
//
// For code that sets a single handler there is also the assigned handler
// (`fonte = [](...) {...}`, `fonte = nullptr`), called after the bound observers.

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TnLigacao {
public:
    TnLigacao() = default;
    explicit TnLigacao(std::function<void()> desligar, std::function<bool()> ligada)
        : desligar_(std::move(desligar)), ligada_(std::move(ligada)) {}
    TnLigacao(const TnLigacao&) = delete;
    TnLigacao& operator=(const TnLigacao&) = delete;
    TnLigacao(TnLigacao&& o) noexcept : desligar_(std::move(o.desligar_)), ligada_(std::move(o.ligada_)) {
        o.desligar_ = nullptr;
        o.ligada_ = nullptr;
    }
    TnLigacao& operator=(TnLigacao&& o) noexcept {
        if (this != &o) {
            Desligar();
            desligar_ = std::exchange(o.desligar_, nullptr);
            ligada_ = std::exchange(o.ligada_, nullptr);
        }
        return *this;
    }
    ~TnLigacao() { Desligar(); }
    // Unbinds (nothing when unbound or when the source is gone).
    void Desligar() {
        if (auto d = std::exchange(desligar_, nullptr)) d();
        ligada_ = nullptr;
    }
    // Whether the observer is still bound to a living source.
    bool Ligada() const { return ligada_ && ligada_(); }

private:
    std::function<void()> desligar_;
    std::function<bool()> ligada_;
};

template <class... A>
class TnObservadores {
public:
    using Funcao = std::function<void(A...)>;
    TnObservadores() = default;
    // A copy of the source is a new source: observers are not carried over.
    TnObservadores(const TnObservadores&) : TnObservadores() {}
    TnObservadores& operator=(const TnObservadores&) { return *this; }
    ~TnObservadores() {
        estado_->vivo = false;
        estado_->lista.clear();
        estado_->atribuida = nullptr;
    }

    [[nodiscard]] TnLigacao Ligar(Funcao f) {
        const int id = ++estado_->proximo;
        estado_->lista.emplace_back(id, std::make_shared<Funcao>(std::move(f)));
        std::weak_ptr<Estado> w = estado_;
        return TnLigacao(
            [w, id] {
                if (auto e = w.lock()) std::erase_if(e->lista, [id](const auto& o) { return o.first == id; });
            },
            [w, id] {
                auto e = w.lock();
                return e && std::any_of(e->lista.begin(), e->lista.end(), [id](const auto& o) { return o.first == id; });
            });
    }
    int Count() const { return int(estado_->lista.size()) + (estado_->atribuida ? 1 : 0); }

    // The assigned handler.
    TnObservadores& operator=(Funcao f) {
        estado_->atribuida = std::move(f);
        return *this;
    }
    TnObservadores& operator=(std::nullptr_t) {
        estado_->atribuida = nullptr;
        return *this;
    }
    explicit operator bool() const { return Count() > 0; }

    // Tells every observer; one unbound meanwhile (by an earlier one) is not called, and
    // none is called once the source itself is gone (freed by an observer).
    void operator()(A... a) const {
        const std::shared_ptr<Estado> e = estado_;
        const auto copia = e->lista;
        for (const auto& [id, f] : copia) {
            if (!e->vivo) return;
            const bool ainda = std::any_of(e->lista.begin(), e->lista.end(), [id = id](const auto& o) { return o.first == id; });
            if (ainda) (*f)(a...);
        }
        if (e->vivo && e->atribuida) {
            const Funcao f = e->atribuida;
            f(a...);
        }
    }

private:
    struct Estado {
        std::vector<std::pair<int, std::shared_ptr<Funcao>>> lista;
        int proximo = 0;
        Funcao atribuida;
        bool vivo = true;
    };
    std::shared_ptr<Estado> estado_ = std::make_shared<Estado>();
};
