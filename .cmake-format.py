# cmake-lint (Debian's cmake-format) over every CMake file of the tree: make lint.
format = {
    # The tree's column limit, as for C++ (.clang-format).
    "line_width": 100,
    "tab_size": 2,
}

lint = {
    # A folder's own working variables (site, icons, out) are lowercase; those it hands to
    # other folders or reads from them are uppercase (FRACTAIS_DATA_FILES).
    "public_var_pattern": "[A-Z][0-9A-Z_]+|[a-z][0-9a-z_]+",
    "disabled_codes": [
        # A custom target that only gathers the outputs of custom commands runs nothing:
        # the commands that make the outputs carry the comment.
        "C0113",
    ],
}
