// Leitor JSON dos testes: o documento da saída --json lido de volta, estrito (um
// documento malformado ou com algo depois dele é uma falha do teste).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct TJsonLido {
    enum class Tipo { Nulo, Logico, Numero, Texto, Lista, Objeto } tipo = Tipo::Nulo;
    bool logico = false;
    double numero = 0;
    std::string texto;  // UTF-8
    std::vector<TJsonLido> lista;
    std::map<std::string, TJsonLido> objeto;

    // O membro do objeto; lança quando não é objeto ou o membro não existe.
    const TJsonLido& operator[](const std::string& nome) const {
        const auto it = objeto.find(nome);
        if (tipo != Tipo::Objeto || it == objeto.end()) {
            throw std::runtime_error("JSON sem o membro \"" + nome + "\"");
        }
        return it->second;
    }
    int64_t Inteiro() const {
        if (tipo != Tipo::Numero) {
            throw std::runtime_error("JSON: não é número");
        }
        return static_cast<int64_t>(numero);
    }
};

// Um documento inteiro (brancos e um fim de linha em volta valem); lança
// std::runtime_error quando não é JSON.
TJsonLido LeJson(const std::string& documento);
