/*
 * Flattens a directory tree into a sorted map of text records, then compares two such maps by
 * plain string equality to report what differs.
 */
#include "RetratoDeArvore.h"

#include "PastaTemporaria.h"

namespace fs = std::filesystem;

RetratoDeArvore Retrata(const fs::path& raiz) {
    RetratoDeArvore r;
    for (const auto& e : fs::recursive_directory_iterator(raiz)) {
        const fs::file_status st = e.symlink_status();
        std::string item = std::to_string(static_cast<int>(st.type())) + " " +
                           std::to_string(static_cast<int>(st.permissions()));
        // The write time is left out for links because last_write_time follows them: it would
        // report the target's time, or throw if the target is gone.
        if (st.type() == fs::file_type::symlink) {
            item += " -> " + TextoUtf8(fs::read_symlink(e.path()));
        } else {
            item += " " + std::to_string(fs::last_write_time(e.path()).time_since_epoch().count());
        }
        if (st.type() == fs::file_type::regular) {
            item += " " + LeArquivoInteiro(e.path());
        }
        r[TextoUtf8(fs::relative(e.path(), raiz))] = item;
    }
    return r;
}

std::string Mudancas(const RetratoDeArvore& antes, const RetratoDeArvore& depois) {
    constexpr int kMostrados = 5;
    std::string r;
    int n = 0;
    auto anota = [&](const char* oque, const std::string& nome) {
        // The counter advances even past the limit, so the total stays exact.
        if (n++ < kMostrados) {
            r += oque + nome + "\n";
        }
    };
    for (const auto& [nome, item] : depois) {
        const auto it = antes.find(nome);
        if (it == antes.end()) {
            anota("novo: ", nome);
        } else if (it->second != item) {
            anota("mudou: ", nome);
        }
    }
    // Only names missing from the second map remain to be found here.
    for (const auto& [nome, item] : antes) {
        if (depois.count(nome) == 0) {
            anota("sumiu: ", nome);
        }
    }
    return n > kMostrados ? r + "... (" + std::to_string(n) + " ao todo)" : r;
}
