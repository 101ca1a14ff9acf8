#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace support {

// Documents/velnor.db below `root` as an earlier run left it: the table sys_conf with these
// rows in order. (The includer links SQLiteCpp.)
inline void writeSysConf(const std::filesystem::path& root,
                         const std::vector<std::pair<std::string, std::string>>& rows) {
    std::filesystem::create_directories(root / "Documents");
    SQLite::Database db((root / "Documents" / "velnor.db").string(),
                        SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(
        "create table sys_conf(id integer PRIMARY KEY autoincrement, name nvarchar(60) NULL,val "
        "nvarchar(2000));");
    for (const auto& [name, val] : rows) {
        SQLite::Statement st(db, "insert into sys_conf (name, val) values (?,?)");
        st.bind(1, name);
        st.bind(2, val);
        st.exec();
    }
}

}  // namespace support
