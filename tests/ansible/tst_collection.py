#!/usr/bin/env python3
"""The velmora.gateway collection as a package: ansible-doc shows every
option each module takes, ansible-galaxy builds it, and ansible-test's
sanity tests that need nothing from the network pass.

Run by CTest; needs Debian's ansible-core (scripts/install-deps.sh --tests).
"""

import json
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
COLLECTIONS = os.path.abspath(os.path.join(HERE, '..', '..', 'ansible'))
SOURCE = os.path.join(COLLECTIONS, 'ansible_collections', 'velmora', 'gateway')
MODULES = ('read', 'config')

# ansible-test builds a virtual environment with pip from the network for
# these; the others run on what ansible-core brings.
NEEDS_THE_NETWORK = ('ansible-doc', 'import', 'pep8', 'pylint', 'runtime-metadata', 'validate-modules', 'yamllint')


def argument_spec(name):
    """The options module `name` hands to AnsibleModule."""
    sys.path.insert(0, COLLECTIONS)
    try:
        module = __import__('ansible_collections.velmora.gateway.plugins.modules.' + name, fromlist=['main'])
    finally:
        sys.path.remove(COLLECTIONS)

    class Captured(Exception):
        pass

    def capture(argument_spec, **_):
        raise Captured(argument_spec)

    module.AnsibleModule = capture
    try:
        module.main()
    except Captured as captured:
        return captured.args[0]
    raise AssertionError('%s never made its AnsibleModule' % name)


class CollectionTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        if not shutil.which('ansible-doc'):
            raise unittest.SkipTest('ansible-core missing: scripts/install-deps.sh --tests installs it')
        cls.folder = tempfile.mkdtemp(prefix='velmora-collection-')

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def test_ansible_doc_shows_every_option(self):
        run = subprocess.run(['ansible-doc', '--json'] + ['velmora.gateway.' + m for m in MODULES],
                             env=dict(os.environ, ANSIBLE_COLLECTIONS_PATH=COLLECTIONS),
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             check=False)
        self.assertEqual(run.returncode, 0, run.stderr)
        docs = json.loads(run.stdout)
        for name in MODULES:
            doc = docs['velmora.gateway.' + name]
            accepted = argument_spec(name)
            options = doc['doc']['options']
            self.assertEqual(sorted(options), sorted(accepted), name)
            for option, settings in accepted.items():
                self.assertEqual(options[option].get('type', 'str'), settings.get('type', 'str'), option)
                self.assertEqual(options[option].get('required', False), settings.get('required', False), option)
                self.assertEqual(options[option].get('default'), settings.get('default'), option)
            self.assertTrue(doc['examples'].strip(), name)
            self.assertTrue(doc['return'], name)

    def test_galaxy_builds_it(self):
        run = subprocess.run(['ansible-galaxy', 'collection', 'build', '--output-path', self.folder, SOURCE],
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             check=False)
        self.assertEqual(run.returncode, 0, run.stdout)
        with tarfile.open(os.path.join(self.folder, 'velmora-gateway-1.0.0.tar.gz')) as built:
            names = built.getnames()
        for name in ('MANIFEST.json', 'README.md', 'plugins/modules/read.py', 'plugins/modules/config.py',
                     'plugins/module_utils/velmora_cli.py', 'docs/examples/inventory.ini'):
            self.assertIn(name, names)

    def test_sanity_offline(self):
        # A copy, so that ansible-test's output stays out of the source tree.
        copy = os.path.join(self.folder, 'ansible_collections', 'velmora', 'gateway')
        shutil.copytree(SOURCE, copy, ignore=shutil.ignore_patterns('output', '*.tar.gz'))
        skips = [option for test in NEEDS_THE_NETWORK for option in ('--skip-test', test)]
        python = '%d.%d' % sys.version_info[:2]
        run = subprocess.run(['ansible-test', 'sanity', '--python', python] + skips, cwd=copy,
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             check=False)
        self.assertEqual(run.returncode, 0, run.stdout.decode())


if __name__ == '__main__':
    unittest.main(verbosity=2)
