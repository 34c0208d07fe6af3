/*
 * Classifies paths by file status alone and turns the unsuitable ones into messages, where an
 * empty result means there is no objection. Cases the system explains better, such as a missing
 * source, are left to the code that later opens or creates the path.
 */
#include "cli/OrigemEDestino.h"

#include <filesystem>

#include "cli/Sistema.h"

namespace fs = std::filesystem;

TTipoDeOrigem TipoDeOrigem(const std::string& nativo) {
    std::error_code ec;
    // Follows symbolic links, so a link to a folder counts as a folder. With ec, a failure comes
    // back as a type instead of an exception.
    const fs::file_status s = fs::status(CaminhoFs(nativo), ec);
    switch (s.type()) {
        case fs::file_type::regular:
        case fs::file_type::block:
            return TTipoDeOrigem::Posicionavel;
        case fs::file_type::directory:
            return TTipoDeOrigem::Pasta;
        case fs::file_type::not_found:
        case fs::file_type::none:
            return TTipoDeOrigem::Falta;
        default:
            return TTipoDeOrigem::NaoPosicionavel;
    }
}

WideString ProblemaDaOrigem(const char* oQue, const std::string& nativo) {
    const WideString nome = W(oQue) + u" \"" + texto::DeUtf8(nativo) + u"\"";
    switch (TipoDeOrigem(nativo)) {
        case TTipoDeOrigem::Pasta:
            return nome + W(" é uma pasta: informe o arquivo do backup.");
        case TTipoDeOrigem::NaoPosicionavel:
            return nome + W(" não é um arquivo comum: o backup precisa ser lido de um arquivo "
                            "que permita posicionar (não de um pipe).");
        case TTipoDeOrigem::Falta:
        case TTipoDeOrigem::Posicionavel:
            break;
    }
    return WideString();
}

std::string ProblemaDoDestino(const std::string& nativo) {
    std::error_code ec;
    // Made absolute so that the climb from a relative path passes through the current folder
    // instead of running out of parents.
    fs::path p = fs::absolute(CaminhoFs(nativo), ec);
    // Sobe até o primeiro item que existe: ele tem de ser uma pasta.
    while (!ec && !p.empty()) {
        const fs::file_status s = fs::status(p, ec);
        switch (s.type()) {
            case fs::file_type::not_found:
                break;
            case fs::file_type::none:
            case fs::file_type::unknown:
                return {};  // quem cria a pasta dá a mensagem do sistema
            case fs::file_type::directory:
                return {};
            default:
                return "--destino: \"" + TextoFs(p) +
                       "\" não é uma pasta: informe uma pasta que exista ou que possa ser criada.";
        }
        // A path that was not found can leave ec set, which would end the loop before its parent
        // is looked at.
        ec.clear();
        // The root is its own parent; without this test the loop would never end.
        if (p == p.parent_path()) {
            break;
        }
        p = p.parent_path();
    }
    return {};
}
